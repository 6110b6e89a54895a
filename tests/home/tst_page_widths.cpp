// Every page of the home screen at the widths of a laptop or a front-desk screen, in each
// language: nothing a person reads or presses lies beyond the side of what the window shows,
// unless a sideways scroll bar reaches it.
#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The widths tried, narrowest first: the floating bar below 900, the sidebar from there on.
constexpr int kWidths[] = {800, 860, 940, 1024, 1100, 1366, 1920};
constexpr int kHeight = 800;

bool scrollsSideways(const QScrollBar *bar)
{
    return bar && bar->isVisible() && bar->maximum() > 0;
}

// Whether the children of `parent` may lie beyond its sides and still be reached: the viewport
// of a scroll area whose sideways bar is shown, or a view that scrolls its content sideways with
// a bar of its own (a chart of days).
bool reachesSideways(const QWidget *parent)
{
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        area && area->viewport() == parent)
        return scrollsSideways(area->horizontalScrollBar());
    for (auto *bar : parent->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->orientation() == Qt::Horizontal && scrollsSideways(bar))
            return true;
    }
    return false;
}

QString describe(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    const QString key = w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName();
    return key + u" \""_s + text.left(40) + u'"';
}

// Where `w` is cut at the side: the first widget on its way up to the window that does not hold
// it across, and by how much; empty when every one does (or scrolls sideways to it).
QString cutAt(const QWidget *w)
{
    const QWidget *window = w->window();
    for (const QWidget *parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        if (!reachesSideways(parent)) {
            const int left = w->mapTo(parent, QPoint(0, 0)).x();
            const int right = left + w->width();
            if (left < 0 || right > parent->width())
                return QStringLiteral("%1 at %2..%3 in %4 %5 wide")
                    .arg(describe(w))
                    .arg(left)
                    .arg(right)
                    .arg(QString::fromLatin1(parent->metaObject()->className()))
                    .arg(parent->width());
        }
        if (parent == window)
            break;
    }
    return {};
}

// The text of a one-line label wider than the label shows it (an eliding label has cut its own
// text to fit already).
QString textCut(const QLabel *label)
{
    if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return {};
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString &line : label->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int room =
        label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    if (widest <= room + 1)
        return {};
    return QStringLiteral("%1 text %2 wide in %3").arg(describe(label)).arg(widest).arg(room);
}

// The buttons and texts under `root` that a person sees (or would see, scrolled to them).
QList<const QWidget *> shownControls(const QWidget *root)
{
    const QWidget *window = root->window();
    QList<const QWidget *> controls;
    for (auto *button : root->findChildren<QAbstractButton *>())
        controls.append(button);
    for (auto *label : root->findChildren<QLabel *>())
        controls.append(label);
    controls.removeIf([window](const QWidget *w) { return !w->isVisibleTo(window); });
    return controls;
}

// What under `root` is cut at the side in the window as it is laid out now.
QStringList cutControls(const QWidget *root)
{
    QStringList cut;
    for (const QWidget *w : shownControls(root)) {
        QString where = cutAt(w);
        if (auto *label = qobject_cast<const QLabel *>(w); where.isEmpty() && label)
            where = textCut(label);
        if (!where.isEmpty())
            cut.append(where);
    }
    return cut;
}

} // namespace

Q_DECLARE_METATYPE(StayPage)

class TestPageWidths : public QObject
{
    Q_OBJECT

    // One home screen per language: each page is opened once and the window resized through
    // the widths.
    std::unique_ptr<testrig::ScreenRig> m_rig;
    QPointer<HomeScreen> m_home;
    QString m_language;

    HomeScreen *homeIn(const QString &language)
    {
        if (m_home && m_language == language)
            return m_home;
        m_home = nullptr;
        m_rig.reset();
        m_rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.language = language, .size = QSize(kWidths[0], kHeight)});
        m_language = language;
        m_home = m_rig->showHome();
        return m_home;
    }

    // The window `width` wide, laid out with what the new width brings (a page that changes its
    // parts at a width does so in a later turn).
    void resizeTo(int width)
    {
        m_rig->window->resize(width, kHeight);
        QTRY_COMPARE(m_rig->window->width(), width);
        testing::drain();
        testing::settle(std::chrono::milliseconds(20));
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        m_home = nullptr;
        m_rig.reset();
    }

    void everyPageFitsEveryWidth_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<StayPage>("page");
        for (const char *language : {"ar", "fr", "en"}) {
            for (StayPage page : allStayPages())
                QTest::addRow("%s %s", language, qPrintable(stayPageName(page)))
                    << QString::fromLatin1(language) << page;
        }
    }

    // Each button and text of the page, and of the home screen around it (banners, sidebar,
    // floating bar), lies across within the window and within every view that holds it, or
    // within a view that scrolls sideways to it; and a one-line text is not wider than its label.
    void everyPageFitsEveryWidth()
    {
        QFETCH(QString, language);
        QFETCH(StayPage, page);
        HomeScreen *home = homeIn(language);
        QVERIFY(home);
        resizeTo(kWidths[0]);
        if (QTest::currentTestFailed())
            return;
        home->openPage(page);
        QTRY_COMPARE(home->shownPage(), std::optional<StayPage>(page));
        QVERIFY(testing::quiet(m_rig->client.get()));

        QStringList cut;
        for (const int width : kWidths) {
            resizeTo(width);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(home->pageWidget());
            QVERIFY2(!shownControls(home->pageWidget()).isEmpty(), "the page shows nothing");
            for (const QString &where : cutControls(home))
                cut.append(QStringLiteral("%1 px: %2").arg(width).arg(where));
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n"_s)));
    }
};

QTEST_MAIN(TestPageWidths)
#include "tst_page_widths.moc"
