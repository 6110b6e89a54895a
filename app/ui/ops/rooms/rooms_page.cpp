/*
 * Builds the rooms hub page: a row of checkable chip buttons, one per entry of kTabs, joined in a
 * button group whose clicks call showTab for a tab not already shown. showTab deletes the current
 * view and creates the chosen tab's widget anew, adding it to the page body below the bar. retext
 * sets the heading and the button texts from the strings table; it runs once in the constructor
 * and again on each language or locale change.
 */
#include "ui/ops/rooms/rooms_page.h"

#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "ui/kit/spacing.h"
#include "ui/ops/rooms/rooms_tab.h"
#include "ui/ops/rooms/tasks_tab.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// One tab button: its object name and the key of its text in the strings table.
struct TabSpec
{
    const char *key;
    const char *title;
};
// The index of each entry is the button's id in the group and must match the Tab enum: rooms 0,
// tasks 1, issues 2.
constexpr TabSpec kTabs[] = {
    {"tab-rooms", "tab_rooms"},
    {"tab-tasks", "tab_tasks"},
    {"tab-issues", "tab_issues"},
};
} // namespace

RoomsPage::RoomsPage(StayController *stay, QWidget *parent, IssuesTab::ImagePicker picker)
    : PageFrame(OpsStrings::of(parent)(QStringLiteral("nav_rooms")), parent), m_stay(stay),
      m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("rooms-page"));
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    setGaps(row, Gap::none, Gap::field);
    row->setSpacing(8);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        auto *button = new QPushButton;
        button->setObjectName(QLatin1String(kTabs[i].key));
        button->setProperty("qmVariant", QStringLiteral("chip"));
        button->setCheckable(true);
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, i);
        row->addWidget(button);
        m_tabs.append(button);
    }
    row->addStretch();
    addBody(bar);
    // Clicking the tab already shown does nothing, so its view keeps its state instead of being
    // rebuilt.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_tab)
            showTab(id);
    });
    // Texts are set before the first view is built, so the buttons never show empty.
    retext();
    showTab(rooms);
}

void RoomsPage::showTab(int tab)
{
    // Any id out of range falls back to the rooms tab; for example showTab(7) shows rooms.
    if (tab < rooms || tab > issues)
        tab = rooms;
    // The checked marks are set here by hand, so a call from code checks the right button too, not
    // only a click.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == tab);
    // A tab shown again starts afresh, with the server's state.
    delete m_view;
    m_view = nullptr;
    m_tab = tab;
    switch (tab) {
    case tasks:
        m_view = new TasksTab(m_stay, this);
        break;
    case issues:
        m_view = new IssuesTab(m_stay, m_picker, this);
        break;
    default:
        m_view = new RoomsTab(m_stay, this);
        break;
    }
    addBody(m_view);
}

void RoomsPage::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    setTitle(t(QStringLiteral("nav_rooms")));
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setText(t(QLatin1String(kTabs[i].title)));
}

void RoomsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // The home screen builds its pages afresh in a new language; the heading and the tab bar
    // follow at once meanwhile.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retext();
}
