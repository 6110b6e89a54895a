#include "l10n/text_format.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

// The digits and plus signs of a one-line right-to-left paragraph as they appear on screen.
static QString visualOrder(const QString &text)
{
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    // The drawn position of each digit and plus sign, ordered from left to right.
    QList<std::pair<qreal, QChar>> placed;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() || c == u'+') {
            const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
            if (runs.isEmpty() || runs.first().positions().isEmpty())
                continue;
            placed.append({runs.first().positions().first().x(), c});
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto &l, const auto &r) { return l.first < r.first; });
    QString order;
    for (const auto &p : placed)
        order += p.second;
    return order;
}

class TestBidi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isolatedPhoneKeepsItsOrder()
    {
        const QString phone = u"+213 555 12 34 56"_s;
        const QString isolated = u"اتصل على "_s + ltrIsolate(phone) + u" الآن"_s;
        QCOMPARE(visualOrder(isolated), u"+213555123456"_s);
        // Without the marks the groups come out reversed: the marks are what keeps the order.
        const QString bare = u"اتصل على "_s + phone + u" الآن"_s;
        QVERIFY(visualOrder(bare) != visualOrder(isolated));
    }

    void isolatedAmountKeepsItsOrder()
    {
        const QString text = u"المبلغ "_s + ltrIsolate(u"-12 345,50"_s) + u" دج"_s;
        QCOMPARE(visualOrder(text), u"1234550"_s);
    }
};

QTEST_MAIN(TestBidi)
#include "tst_bidi.moc"
