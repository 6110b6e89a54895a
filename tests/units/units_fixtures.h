#pragma once

// What the units tests share: the units page on the signed-in development server, a scripted
// image picker, and probes into the unit form.

#include "platform/file_services.h"
#include "support/screen_rig.h"
#include "ui/kit/click_guard.h"
#include "ui/ops/units/units_page.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace unitstest {

inline const QString kUnits = QStringLiteral("/organizations/org-yasmine/stay/units");
inline const QString kImages = QStringLiteral("/organizations/org-yasmine/stay/images");
inline const QString kRules = QStringLiteral("/organizations/org-yasmine/stay/rules");

inline QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the image dialog gives next: a picture unless a test says otherwise.
struct Picks
{
    std::optional<PickedImage> next = PickedImage{QStringLiteral("room.png"), pngBytes()};
    int asked = 0;
};

inline UnitImagePicker pickerOf(std::shared_ptr<Picks> picks)
{
    return [picks]() -> QCoro::Task<std::optional<PickedImage>> {
        ++picks->asked;
        // A copy: the task takes what it returns.
        std::optional<PickedImage> picked = picks->next;
        co_return picked;
    };
}

// The units page in the rig's window, with the scripted picker.
inline UnitsPage *openPage(testrig::ScreenRig &r, std::shared_ptr<Picks> picks = {})
{
    auto *page =
        new UnitsPage(r.stay.get(), nullptr, pickerOf(picks ? picks : std::make_shared<Picks>()));
    r.show(page);
    return page;
}

// Opens the form from the page (a new unit, or the unit's card) and gives a probe into it.
inline testrig::Probe openForm(testrig::ScreenRig &r, const QString &unitId = {})
{
    const QString opener =
        unitId.isEmpty() ? QStringLiteral("add-unit") : QStringLiteral("unit-") + unitId;
    // A click of its own once the list that just filled has settled (it takes none before).
    if (QWidget *target = r.find(opener))
        (void)QTest::qWaitFor([target] { return !clickGuard::held(target); }, 2000);
    r.click(opener);
    QDialog *d = testrig::dialog(QStringLiteral("unit-form"));
    if (!d)
        qFatal("the unit form did not open");
    return testrig::Probe{d};
}

inline bool formShown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"unit-form" && w->isVisible())
            return true;
    }
    return false;
}

// Replaces what a line or text field holds, as a person selecting it all and typing would.
inline void replaceText(const testrig::Probe &in, const QString &key, const QString &text)
{
    if (auto *line = in.find<QLineEdit>(key)) {
        line->selectAll();
        line->del();
    } else if (auto *lines = in.find<QPlainTextEdit>(key)) {
        lines->selectAll();
        lines->textCursor().removeSelectedText();
    } else {
        qFatal("no field %s", qPrintable(key));
    }
    if (text.isEmpty())
        return;
    // QTest types ASCII only; other text goes in as a paste would.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        in.type(key, text);
    else if (auto *line = in.find<QLineEdit>(key))
        line->insert(text);
    else
        in.find<QPlainTextEdit>(key)->insertPlainText(text);
}

// The body of the last request to the path.
inline QJsonObject lastBody(testrig::ScreenRig &r, const QByteArray &method, const QString &path)
{
    const QList<RecordedRequest> sent = r.http().requestsTo(method, path);
    return sent.isEmpty() ? QJsonObject() : sent.last().json().toObject();
}

} // namespace unitstest
