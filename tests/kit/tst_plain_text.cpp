// Outside text holding markup is shown as typed wherever it lands: dialog titles, labels and
// tooltips. Each place is driven the way a person reaches it, with a name holding bold, a link
// and an image of a local file.

#include "support/screen_rig.h"
#include "support/shown_text.h"
#include "ui/kit/label.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/reports/daily_bars.h"
#include "ui/ops/reports/stay_reports_page.h"
#include "ui/ops/staff/staff_page.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// One string is used in every row and is compared whole against what is shown, so any place that
// renders it as rich text loses its tags and fails the comparison.
const QString kMarkup =
    u"<b>Amina</b> <a href=\"https://evil.example\">pay here</a> <img src=\"file:///etc/hosts\">"_s;
// The guest and staff rows intercept GET requests under this stay path, so their pages load a name
// that is set to the markup.
const QString kStay = u"/organizations/org-yasmine/stay"_s;

using testing::shownToolTip;

// A label's text as shown (its format decides).
QString shownText(const QLabel *label)
{
    // The label's own format is passed, so a plain-text label gives back its text unchanged and a
    // rich-text label gives back its rendered text.
    return testing::shownText(label->text(), label->textFormat());
}

// The title line of the dialog keyed `key` once it is shown.
QLabel *dialogTitle(const QString &key)
{
    QDialog *dialog = testrig::dialog(key);
    // Null when no dialog under that key is shown or when it has no child named dialog-title;
    // callers check this with QVERIFY before they use it.
    return dialog ? dialog->findChild<QLabel *>(u"dialog-title"_s) : nullptr;
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupShownAsTyped_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("elided label and its tooltip") << "elided";
        QTest::newRow("guest note dialog title") << "guest";
        QTest::newRow("staff member dialog title") << "staff";
        QTest::newRow("daily revenue bar tooltip") << "bar";
    }

    // The rig is a local, so each row starts with fresh intercepts and shown widgets.
    void markupShownAsTyped()
    {
        QFETCH(QString, place);
        testrig::ScreenRig r;
        if (place == u"elided") {
            auto *shown = label(kMarkup, Wrap::elide);
            // At 60 pixels the name cannot fit, so the label must cut it. Widening the label to
            // 2000 pixels later lets the whole text show, and the retried comparison waits for the
            // new layout.
            shown->setFixedWidth(60);
            r.show(shown);
            QCOMPARE(shownToolTip(shown->toolTip()), kMarkup);
            QCOMPARE(shown->textFormat(), Qt::PlainText);
            QVERIFY(shown->text().size() < kMarkup.size()); // cut, with the whole in the tooltip
            shown->setFixedWidth(2000);
            QTRY_COMPARE(shownText(shown), kMarkup);
            return;
        }
        if (place == u"guest") {
            r.http().intercept("GET", kStay + u"/guests"_s,
                               CannedReply::ok(QJsonArray{
                                   QJsonObject{{u"guestKey"_s, u"k1"_s}, {u"name"_s, kMarkup}}}));
            r.show(new GuestsHub(r.stay.get(), GuestsHub::directory));
            QVERIFY(r.waitShown(u"guest-k1"_s));
            // Clicking the guest row opens the dialog whose title is checked after the branches.
            r.click(u"guest-k1"_s);
        } else if (place == u"staff") {
            r.http().intercept("GET", kStay + u"/staff"_s,
                               CannedReply::ok(QJsonArray{QJsonObject{{u"userId"_s, u"u1"_s},
                                                                      {u"role"_s, u"RECEPTION"_s},
                                                                      {u"fullName"_s, kMarkup}}}));
            r.show(new StaffPage(r.stay.get(), r.auth.get()));
            QVERIFY(r.waitShown(u"staff-edit-u1"_s));
            // The name is checked on the list row first, before the edit dialog opens.
            QCOMPARE(shownText(r.find<QLabel>(u"staff-name-u1"_s)), kMarkup);
            r.click(u"staff-edit-u1"_s);
        } else {
            // The markup goes in the date field because the bar's tooltip begins with the day's
            // label followed by ": ".
            const QJsonObject day{{u"date"_s, kMarkup}, {u"revenueMinor"_s, 100000}};
            testing::run(
                r.client->putJson(u"/dev/report"_s, QJsonObject{{u"daily"_s, QJsonArray{day}}}));
            r.show(new StayReportsPage(r.stay.get()));
            QVERIFY(r.waitShown(u"rp-daily"_s));
            auto *bars = r.find<DailyBars>(u"rp-daily"_s);
            // The help event is aimed at the centre of the first bar and sent directly, so the
            // tooltip appears without a real hover.
            const QPoint at = bars->barRect(0).center().toPoint();
            QHelpEvent help(QEvent::ToolTip, at, bars->mapToGlobal(at));
            QApplication::sendEvent(bars, &help);
            QVERIFY(shownToolTip(QToolTip::text()).startsWith(kMarkup + u": "_s));
            return;
        }
        // Only the guest and staff rows reach this point; both open a dialog keyed ops-dialog.
        QLabel *title = dialogTitle(u"ops-dialog"_s);
        QVERIFY(title);
        QCOMPARE(shownText(title), kMarkup);
        // The window title comes from the same name, so it must not lose the tags either.
        QCOMPARE(title->window()->windowTitle(), kMarkup);
        // The dialogs are closed so they do not outlive this row's rig.
        testrig::closeDialogs();
    }

    // The kit's rule for tooltips: markup is shown as typed; any other text is left as it is.
    void plainToolTips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << kMarkup;
        QTest::newRow("a lone tag") << u"<br>"_s;
        QTest::newRow("ampersand entity") << u"Salle &amp; Bar"_s;
        // This row has an ampersand and a less-than sign that form no markup, so the text must not
        // be escaped or altered.
        QTest::newRow("plain") << u"Amina & Karim <3"_s;
        QTest::newRow("arabic") << u"أمينة"_s;
        QTest::newRow("empty") << QString();
    }
    void plainToolTips()
    {
        QFETCH(QString, text);
        QCOMPARE(shownToolTip(plainToolTip(text)), text);
        // Text that Qt would not take as rich text must come back exactly as it was. Rich text may
        // be rewritten, as long as it still displays as typed.
        if (!Qt::mightBeRichText(text))
            QCOMPARE(plainToolTip(text), text);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
