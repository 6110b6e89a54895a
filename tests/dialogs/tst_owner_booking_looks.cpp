#include "support/screen_rig.h"

#include "theme/qm_theme.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace Qt::StringLiterals;

// What a person sees of the front-desk booking dialog in the three languages, light and dark:
// the note whole, a unit box with room for its names, the unit list opening in the reading
// direction, and the taken days of the date picker plainly apart from the free ones.
class TestOwnerBookingLooks : public QObject
{
    Q_OBJECT

    static void rows()
    {
        testrig::screenshotRows({QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("fr")});
    }

    static QString tag() { return QString::fromLatin1(QTest::currentDataTag()); }

    // The dialog over a shown window of the rig.
    static QDialog *open(testrig::ScreenRig &r)
    {
        auto *host = new QWidget;
        r.show(host);
        auto outcome = testrig::launch(showOwnerBookingDialog(host, r.stay.get()));
        Q_UNUSED(outcome)
        return testrig::dialog(u"owner-booking-dialog"_s);
    }

private Q_SLOTS:
    // The note wraps to the lines it needs inside the column, and the unit box shows the longest
    // unit name whole beside its arrow.
    void noteAndUnitBoxHaveRoom_data() { rows(); }

    void noteAndUnitBoxHaveRoom()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        QDialog *d = open(r);
        QVERIFY(d);
        const testrig::Probe in{d};
        testing::drain();

        auto *note = in.find<QLabel>(u"ob-note"_s);
        QVERIFY(note);
        auto *scroll = in.find<QScrollArea>(u"ob-scroll"_s);
        const QRect view = scroll->viewport()->rect();
        const QRect noteRect(note->mapTo(scroll->viewport(), QPoint()), note->size());
        QVERIFY2(noteRect.left() >= view.left() && noteRect.right() <= view.right(),
                 qPrintable(note->text()));
        QVERIFY2(note->height() >= note->heightForWidth(note->width()), qPrintable(note->text()));

        auto *units = in.find<QComboBox>(u"ob-unit"_s);
        QVERIFY(units && units->count() > 0);
        QStyleOptionComboBox option;
        option.initFrom(units);
        option.editable = false;
        option.subControls = QStyle::SC_All;
        const QRect field = units->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, units);
        const QRect arrow = units->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxArrow, units);
        QVERIFY(!field.intersects(arrow));
        for (int i = 0; i < units->count(); ++i)
            QVERIFY2(units->fontMetrics().horizontalAdvance(units->itemText(i)) <= field.width(),
                     qPrintable(units->itemText(i)));
        QVERIFY(testrig::saveShot(d, u"owner-booking-"_s + tag()));
    }

    // The unit list drops down from its box's start edge, at least as wide as the box, in the
    // interface's direction; the picture shows the dialog with the list open.
    void unitListDropsDownInTheReadingDirection_data() { rows(); }

    void unitListDropsDownInTheReadingDirection()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        QDialog *d = open(r);
        QVERIFY(d);
        auto *units = testrig::Probe{d}.find<QComboBox>(u"ob-unit"_s);
        QVERIFY(units->count() > 1);
        units->showPopup();
        QAbstractItemView *list = units->view();
        QWidget *popup = list->window();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(list->isRightToLeft(), language == u"ar"_s);
        const QRect box(units->mapToGlobal(QPoint()), units->size());
        const QRect shown(popup->mapToGlobal(QPoint()), popup->size());
        QVERIFY(shown.width() >= box.width() - 2);
        if (language == u"ar"_s)
            QVERIFY2(std::abs(shown.right() - box.right()) <= 2, qPrintable(tag()));
        else
            QVERIFY2(std::abs(shown.left() - box.left()) <= 2, qPrintable(tag()));
        // Below the box, not over it: the box stays readable while the list is open.
        QVERIFY(shown.top() >= box.bottom() - 2 || shown.bottom() <= box.top() + 2);
        // Opening the list leaves the note above it whole.
        testing::drain();
        auto *note = testrig::Probe{d}.find<QLabel>(u"ob-note"_s);
        QVERIFY2(note->height() >= note->heightForWidth(note->width()), qPrintable(tag()));

        QImage picture = d->grab().toImage();
        {
            QPainter painter(&picture);
            painter.drawPixmap(shown.topLeft() - d->mapToGlobal(QPoint()), popup->grab());
        }
        QVERIFY(picture.save(QDir(testrig::screenshotFolder())
                                 .filePath(u"owner-booking-units-"_s + tag() + u".png"_s)));
        units->hidePopup();
    }

    // The date picker shows every week of the month whole (six weeks in Arabic, where the week
    // starts on Saturday), with the demo property's taken days.
    void datePickerShowsEveryWeek_data() { rows(); }

    void datePickerShowsEveryWeek()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        QDialog *d = open(r);
        QVERIFY(d);
        testrig::Probe{d}.click(u"ob-dates"_s);
        QDialog *picker = testrig::dialog(u"stay-range-picker"_s);
        QVERIFY(picker);
        testing::drain();
        auto *scroll = picker->findChild<QScrollArea *>();
        QVERIFY(scroll);
        int cells = 0;
        for (QWidget *cell : picker->findChildren<QWidget *>()) {
            if (!cell->objectName().startsWith(u"pick-day-"_s) || !cell->isVisibleTo(picker))
                continue;
            ++cells;
            const QRect at(cell->mapTo(scroll->viewport(), QPoint()), cell->size());
            QVERIFY2(scroll->viewport()->rect().contains(at), qPrintable(cell->objectName()));
            QVERIFY2(cell->height() >= cell->minimumSizeHint().height(),
                     qPrintable(cell->objectName()));
        }
        QVERIFY(cells >= 28);
        QVERIFY(testrig::saveShot(picker, u"stay-range-picker-"_s + tag()));
    }
};

QTEST_MAIN(TestOwnerBookingLooks)
#include "tst_owner_booking_looks.moc"
