#include "ui/desk/today_page.h"

TodayPage::TodayPage(StayController *stay, OpenPageByName openByName, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_openByName(std::move(openByName))
{
}

void TodayPage::rebuild() {}

PendingCard::PendingCard(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking))
{
}

DayLists::DayLists(StayController *stay, QWidget *parent) : QWidget(parent), m_stay(stay) {}

RoomStatusSection::RoomStatusSection(const QList<StayUnit> &, QWidget *parent) : QWidget(parent)
{
}
