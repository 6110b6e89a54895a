#include "state/locale_controller.h"
#include "support/async_test.h"
#include "theme/countdown.h"
#include "theme/message_bar.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "theme/theme_fade.h"
#include "ui/gate/appearance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A themed window in one language and brightness, the way the application root is set up.
struct Fixture
{
    LocaleController locale;
    QWidget root;
    Appearance appearance;
    QVBoxLayout *column;

    Fixture(const QString &language, bool dark)
        : locale(language), appearance(&locale, &root, [dark] { return dark; }),
          column(new QVBoxLayout(&root))
    {
        root.resize(600, 400);
    }
    const QmColors &colors() const { return QmThemeContext::qm(&root); }
    void show()
    {
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
    }
};

// The horizontal extent of the pixels of `color` in an image.
std::pair<int, int> columnsOf(const QImage &image, const QColor &color)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb()) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The largest difference of any channel between two images of one size, the pixels in `skip`
// left out.
int worstDifference(const QImage &a, const QImage &b, const QRect &skip = {})
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace

class TestComponents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shared_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Arabic, light") << u"ar"_s << false;
        QTest::newRow("English, dark") << u"en"_s << true;
    }

    void cardAndStatCard_data() { shared_data(); }
    void cardAndStatCard()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        Fixture f(language, dark);
        auto *blank = new QWidget;
        blank->setFixedSize(200, 40);
        auto *card = new QmCard(blank);
        auto *stat = new StatCard(u"12 500"_s, u"label"_s, {.figureKey = u"stat-figure"_s});
        f.column->addWidget(card);
        f.column->addWidget(stat);
        f.show();

        QCOMPARE(f.root.isRightToLeft(), language == u"ar");
        QCOMPARE(f.colors().brightness, dark ? QmBrightness::dark : QmBrightness::light);
        const QImage image = card->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 8).rgb(), f.colors().surface.rgb());
        QCOMPARE(card->borderColor(), f.colors().line);
        QCOMPARE(card->shadowColor(), f.colors().shadowSm.color);

        QLabel *figure = f.root.findChild<QLabel *>(u"stat-figure"_s);
        QVERIFY(figure);
        QCOMPARE(figure->textFormat(), Qt::PlainText);
        QCOMPARE(stat->captionLabel()->textFormat(), Qt::PlainText);
        // The figure starts at the reading side: on the right in Arabic, on the left in English
        // (a label would follow the direction of its digits and put them on the left).
        const QImage drawn = figure->grab().toImage();
        const auto [first, last] = columnsOf(drawn, f.colors().ink);
        QVERIFY2(last >= 0, "the figure is drawn in ink");
        if (language == u"ar")
            QVERIFY(first > drawn.width() / 2);
        else
            QVERIFY(last < drawn.width() / 2);
        QVERIFY(stat->captionLabel()->geometry().top() < figure->geometry().top());
        QCOMPARE(figure->font().weight(), 800);
    }

    // A card's shadow is drawn from a picture made once per size, not blurred at every paint:
    // what shows must be what Qt's own drop shadow draws, around and under the card, in both
    // brightnesses, with and without a border, and for a see-through card (Qt's way: its content
    // shows through in its shadow).
    void cardShadowAsQtDrawsIt_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("border");
        QTest::addColumn<bool>("seeThrough");
        QTest::addColumn<QSize>("size");
        const QSize card(260, 70);
        QTest::newRow("light") << false << 1.0 << false << card;
        QTest::newRow("dark") << true << 1.0 << false << card;
        QTest::newRow("no border") << false << 0.0 << false << card;
        QTest::newRow("thick border") << true << 3.0 << false << card;
        QTest::newRow("see-through") << false << 1.0 << true << card;
        // Around a list: the straight middle of its shadow is stretched from a small picture.
        QTest::newRow("as tall as a list") << false << 1.0 << false << QSize(260, 1200);
        QTest::newRow("dark, wide") << true << 3.0 << false << QSize(560, 90);
        QTest::newRow("small") << false << 1.0 << false << QSize(40, 40);
    }

    void cardShadowAsQtDrawsIt()
    {
        QFETCH(bool, dark);
        QFETCH(qreal, border);
        QFETCH(bool, seeThrough);
        QFETCH(QSize, size);
        Fixture f(u"en"_s, dark);
        f.column->setSpacing(40); // each card's surroundings its own
        const auto makeCard = [&] {
            QmCardOptions options;
            options.borderWidth = border;
            if (seeThrough)
                options.background = QColor(255, 0, 0, 90);
            auto *card = new QmCard(new QLabel(u"Guest"_s), options);
            card->setFixedSize(size);
            f.column->addWidget(card, 0, Qt::AlignLeft);
            return card;
        };
        QmCard *ours = makeCard();
        QmCard *qts = makeCard();
        f.column->addStretch();
        f.show();
        auto *stock = new QGraphicsDropShadowEffect;
        stock->setColor(ours->shadowColor());
        stock->setOffset(f.colors().shadowSm.offset);
        stock->setBlurRadius(f.colors().shadowSm.blur);
        qts->setGraphicsEffect(stock);
        QVERIFY(!qts->shadowColor().isValid()); // the card let go of its own effect
        QTest::qWait(0);
        const QImage window = f.root.grab().toImage();
        // Each card with the rows around it that its shadow reaches.
        const auto around = [&](QmCard *card) {
            return window.copy(card->geometry().adjusted(-6, -6, 6, 6));
        };
        const QImage a = around(ours);
        const QImage b = around(qts);
        QCOMPARE(a.size(), b.size());
        const int worst = worstDifference(a, b);
        // Blurring the outline instead of the card's picture moves a few pixels of the rounded
        // corners by a few levels (8 at most in the dark theme's 40 % shadow); a shadow out of
        // place or of another colour moves whole rows by far more.
        QVERIFY2(worst <= 10, qPrintable(u"a pixel differs by %1"_s.arg(worst)));
        // And there is a shadow: the row under a card is darker than the window beside it.
        const QRect g = ours->geometry();
        QVERIFY(qGray(window.pixel(g.center().x(), g.bottom() + 1)) <
                qGray(window.pixel(g.right() + 5, g.center().y())));
    }

    // A card's frame is drawn from a kept picture, its middle stretched: it must be the stroked
    // border and filled surface it stands for, on both brightnesses, at every width, stretched
    // or not.
    void cardFrameAsAPenDrawsIt_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("border");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, a list card") << false << 1.0 << QSize(1100, 120);
        QTest::newRow("dark, a list card") << true << 1.0 << QSize(1100, 120);
        QTest::newRow("thick") << false << 3.0 << QSize(300, 90);
        QTest::newRow("half-pixel width") << true << 1.5 << QSize(300, 90);
        QTest::newRow("small") << false << 2.0 << QSize(40, 36);
        QTest::newRow("no border") << true << 0.0 << QSize(200, 60);
    }

    void cardFrameAsAPenDrawsIt()
    {
        QFETCH(bool, dark);
        QFETCH(qreal, border);
        QFETCH(QSize, size);
        Fixture f(u"en"_s, dark);
        QmCardOptions options;
        options.borderWidth = border;
        options.borderName = u"danger"_s; // far from the surface: a missing border shows
        auto *card = new QmCard(new QWidget, options);
        card->setFixedSize(size);
        card->setGraphicsEffect(nullptr); // the card alone, without its shadow
        f.column->addWidget(card, 0, Qt::AlignLeft);
        f.column->addStretch();
        f.show();
        const QImage ours = card->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The card as a pen would draw it, on what lies behind it.
        QImage stroked(ours.size(), QImage::Format_RGB32);
        stroked.fill(ours.pixel(0, 0));
        {
            QPainter p(&stroked);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal inset = border / 2;
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPoint(0, 0), size).adjusted(inset, inset, -inset, -inset),
                                 16, 16);
            p.fillPath(shape, card->backgroundColor());
            if (border > 0) {
                p.setPen(QPen(card->borderColor(), border));
                p.drawPath(shape);
            }
        }
        const int worst = worstDifference(ours, stroked);
        // Through a picture the corners' edge pixels round a level apart; a filled ring instead
        // of the stroke differs there by tens of levels, a shifted border by far more.
        QVERIFY2(worst <= 2, qPrintable(u"a pixel differs by %1"_s.arg(worst)));
        // The straight edges are the border's colour, the middle the surface's.
        const QColor line = card->borderColor();
        QCOMPARE(ours.pixelColor(size.width() / 2, 0).rgb() == line.rgb(), border >= 1);
        QCOMPARE(ours.pixelColor(0, size.height() / 2).rgb() == line.rgb(), border >= 1);
        QCOMPARE(ours.pixelColor(size.width() / 2, size.height() / 2).rgb(),
                 card->backgroundColor().rgb());
    }

    // A card around a list of thousands of rows is as tall as the list: each paint costs about
    // what a short card's does (its shadow is not a picture of the whole card).
    void tallCardPaintsAsFastAsAShortOne()
    {
        Fixture f(u"en"_s, false);
        const auto paintTime = [&](int height) {
            auto *area = new QScrollArea;
            auto *card = new QmCard(new QLabel(u"Guest"_s));
            card->setFixedSize(520, height);
            area->setWidget(card);
            f.column->addWidget(area);
            f.show();
            area->viewport()->repaint(); // pictures made once
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 3; ++i)
                area->viewport()->repaint();
            const qint64 spent = clock.elapsed();
            delete area;
            return spent;
        };
        const qint64 shortCard = paintTime(300);
        const qint64 tallCard = paintTime(60000);
        QVERIFY2(tallCard < 10 * shortCard + 100,
                 qPrintable(u"%1 ms against %2 ms"_s.arg(tallCard).arg(shortCard)));
    }

    // Qt cannot draw a widget's effect inside another's: a card in a card (an iCal feed in its
    // unit's card) paints on the screen with no painter failing, draws no shadow of its own, and
    // has its shadow again once it stands alone.
    void cardInsideACardPaintsWithoutAShadow()
    {
        QTest::failOnWarning(QRegularExpression(u"QPainter"_s));
        Fixture f(u"en"_s, false);
        auto *inner = new QmCard(new QLabel(u"Feed"_s));
        auto *middle = new QmCard(inner);
        auto *outer = new QmCard(middle);
        f.column->addWidget(outer);
        f.show();
        f.root.repaint(); // through the window's backing store, as on the screen
        QVERIFY(outer->graphicsEffect()->isEnabled());
        QVERIFY(!middle->graphicsEffect()->isEnabled());
        QVERIFY(!inner->graphicsEffect()->isEnabled());
        QVERIFY(!f.root.grab().isNull());

        inner->setParent(&f.root);
        f.column->addWidget(inner);
        inner->show();
        f.root.repaint();
        QVERIFY(inner->graphicsEffect()->isEnabled());
    }

    void compactStatCardPutsTheFigureFirst()
    {
        Fixture f(u"en"_s, false);
        auto *stat = new StatCard(u"75%"_s, u"Occupancy"_s, {.compact = true});
        f.column->addWidget(stat);
        f.show();
        QVERIFY(stat->figureLabel()->geometry().top() < stat->captionLabel()->geometry().top());
        QVERIFY(stat->figureLabel()->alignment() & Qt::AlignHCenter);
        QCOMPARE(stat->captionLabel()->font().weight(), 600);
    }

    void themeChangeReachesTheCard()
    {
        Fixture f(u"en"_s, false);
        auto *card = new QmCard(new QLabel(u"x"_s));
        f.column->addWidget(card);
        f.show();
        QmThemeContext::install(&f.root, QmBrightness::dark, u"en"_s);
        QCOMPARE(card->shadowColor(), QmColors::dark().shadowSm.color);
        QCOMPARE(card->backgroundColor(), QmColors::dark().surface);
    }

    // A switch between light and dark lays the old picture over the window and fades it out; a
    // new language in the same brightness shows at once.
    void themeSwitchFades_data()
    {
        QTest::addColumn<bool>("toDark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("fades");
        QTest::newRow("light to dark") << true << u"en"_s << true;
        QTest::newRow("dark with a new language") << false << u"ar"_s << false;
    }

    void themeSwitchFades()
    {
        QFETCH(bool, toDark);
        QFETCH(QString, language);
        QFETCH(bool, fades);
        LocaleController locale(u"en"_s);
        QWidget root;
        bool dark = !toDark && !fades;
        Appearance appearance(&locale, &root, [&dark] { return dark; });
        auto *column = new QVBoxLayout(&root);
        auto *button = new QPushButton(u"Press"_s);
        column->addWidget(button);
        root.resize(400, 300);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QVERIFY(!root.findChild<ThemeFade *>());

        dark = dark || toDark;
        locale.set(language); // a new language applies at once
        appearance.apply();   // what the system's own switch between light and dark calls
        auto *fade = root.findChild<ThemeFade *>();
        QCOMPARE(fade != nullptr, fades);
        QCOMPARE(QmThemeContext::qm(&root).brightness,
                 dark ? QmBrightness::dark : QmBrightness::light);
        if (!fades)
            return;
        QVERIFY(fade->isVisible());
        QCOMPARE(fade->geometry(), root.rect());
        // Presses go through to the window while it fades.
        QVERIFY(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
        QPointer<ThemeFade> watched(fade);
        QTRY_VERIFY(!watched);
    }

    void tapOnCard()
    {
        Fixture f(u"ar"_s, false);
        int taps = 0;
        auto *card = new QmCard(new QLabel(u"x"_s), {.onTap = [&] { ++taps; }});
        f.column->addWidget(card);
        f.show();
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(taps, 1);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Space);
        QCOMPARE(taps, 2);
        // A press that leaves the card before the release is no tap.
        QTest::mousePress(card, Qt::LeftButton);
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(card->width() + 20, 5));
        QCOMPARE(taps, 2);
    }

    // A card that can be tapped rings in the focus colour once the keyboard has brought the
    // focus to it, not for the focus a window gives its first control when it opens.
    void focusRingFromTheKeyboardOnly_data()
    {
        QTest::addColumn<bool>("tabbed");
        QTest::newRow("tabbed to") << true;
        QTest::newRow("focused as the window opened") << false;
    }
    void focusRingFromTheKeyboardOnly()
    {
        QFETCH(bool, tabbed);
        Fixture f(u"en"_s, false);
        auto *card = new QmCard(new QLabel(u"x"_s), {.onTap = [] {}});
        f.column->addWidget(card);
        f.show();
        if (tabbed)
            QTest::keyClick(&f.root, Qt::Key_Tab);
        else
            card->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(card->hasFocus());
        const QImage image = card->grab().toImage();
        QCOMPARE(columnsOf(image, f.colors().focus).second >= 0, tabbed);
    }

    void pill_data() { shared_data(); }
    void pill()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        Fixture f(language, dark);
        const QColor violet = QColor::fromRgba(0xFF6B3FD4);
        auto *pill = new OutlinePill(u"<b>Confirmed</b>"_s, violet, f.colors().surface);
        f.column->addWidget(pill, 0, Qt::AlignLeading);
        f.show();
        QCOMPARE(pill->textFormat(), Qt::PlainText);
        const QImage image = pill->grab().toImage();
        const int mid = image.height() / 2;
        QCOMPARE(image.pixelColor(7, mid).rgb(), f.colors().surface.rgb()); // fill
        // The border at the left end of the pill and the text are in the pill's colour.
        bool borderSeen = false;
        for (int x = 0; x < 3; ++x) {
            const QColor c = image.pixelColor(x, mid);
            borderSeen |= qAbs(c.red() - violet.red()) + qAbs(c.green() - violet.green()) +
                              qAbs(c.blue() - violet.blue()) <
                          60;
        }
        QVERIFY(borderSeen);
        QVERIFY(columnsOf(image.copy(14, 0, image.width() - 28, image.height()), violet).second >
                0);
        QCOMPARE(pill->font().weight(), 700);
        // In Arabic the pill sits at the right edge of its row.
        if (language == u"ar")
            QVERIFY(pill->geometry().right() > f.root.width() / 2);
    }

    // The pill's frame is drawn from a kept picture, its straight middle stretched: around its
    // text it is what the pen draws.
    void pillFrameAsAPenDrawsIt_data() { shared_data(); }
    void pillFrameAsAPenDrawsIt()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        Fixture f(language, dark);
        const QColor violet = QColor::fromRgba(0xFF6B3FD4);
        auto *pill = new OutlinePill(u"Confirmed for three nights"_s, violet, f.colors().surface);
        f.column->addWidget(pill, 0, Qt::AlignLeading);
        f.column->addStretch();
        f.show();
        // Drawn over nothing: the pill leaves its corners see-through.
        const QImage ours =
            pill->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage drawn(ours.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal border = 1.5;
            const QRectF box = QRectF(QPoint(0, 0), ours.size())
                                   .adjusted(border / 2, border / 2, -border / 2, -border / 2);
            p.setPen(QPen(violet, border));
            p.setBrush(f.colors().surface);
            p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        QVERIFY(ours.width() > 3 * ours.height()); // its middle is stretched
        const QRect text = pill->contentsRect();
        QVERIFY(text.left() > 0 && text.top() > 0);
        const int worst = worstDifference(ours, drawn, text);
        QVERIFY2(worst <= 2, qPrintable(u"a pixel differs by %1"_s.arg(worst)));
    }

    void messageBar_data() { shared_data(); }
    void messageBar()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        Fixture f(language, dark);
        auto *inner = new QLabel(u"inside"_s);
        f.column->addWidget(inner);
        f.show();
        showMessage(inner, u"first"_s);
        showMessage(inner, u"<i>second</i>"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QmMessageBar *> bars = f.root.findChildren<QmMessageBar *>();
        QCOMPARE(bars.size(), 1);
        QmMessageBar *bar = bars.first();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), u"<i>second</i>"_s);
        QCOMPARE(bar->findChild<QLabel *>()->textFormat(), Qt::PlainText);
        QCOMPARE(bar->isRightToLeft(), language == u"ar");
        // At the bottom of the window, navy, whatever the brightness.
        QVERIFY(bar->geometry().bottom() > f.root.height() - 40);
        const QImage image = bar->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 3).rgb(), QColor::fromRgba(0xFF203A7E).rgb());
        QVERIFY(columnsOf(image, Qt::white).second >= 0);
    }

    void messageBarGoesAway()
    {
        Fixture f(u"en"_s, false);
        f.show();
        showMessage(&f.root, u"short"_s, 30ms);
        QTRY_COMPARE(f.root.findChildren<QmMessageBar *>().size(), 0);
    }

    void countdown()
    {
        Fixture f(u"en"_s, false);
        QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000, Qt::UTC);
        const QDateTime deadline = now.addSecs(2);
        QList<qint64> seen;
        auto *countdown = new Countdown(
            deadline, [&] { return now; },
            [&](QWidget *context, std::chrono::milliseconds left) {
                seen << left.count();
                return new QLabel(QString::number(left.count()), context);
            },
            nullptr, 5ms);
        f.column->addWidget(countdown);
        QCOMPARE(seen, QList<qint64>{2000});
        now = now.addSecs(3);
        QTRY_VERIFY(!seen.isEmpty() && seen.last() == -1000);
        QCOMPARE(countdown->findChildren<QLabel *>().size(), 1);
        QCOMPARE(qobject_cast<QLabel *>(countdown->current())->text(), u"-1000"_s);
        delete countdown;
        const qsizetype calls = seen.size();
        testing::drain();
        QCOMPARE(seen.size(), calls);
    }
};

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
