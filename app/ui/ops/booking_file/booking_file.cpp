#include "ui/ops/booking_file/booking_file.h"

#include "theme/qm_theme.h"
#include "ui/desk/desk_strings.h"
#include "ui/desk/desk_widgets.h"
#include "ui/kit/navigator.h"
#include "ui/ops/ops_strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// Until the operations screens arrive, the file shows which booking it belongs to.
QCoro::Task<> openBookingFile(QWidget *context, StayController *, Booking booking)
{
    if (!context)
        co_return;
    const OpsStrings text = OpsStrings::of(context);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("booking-file"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *back = new QPushButton(DeskStrings::of(context)(QStringLiteral("back")), page);
    back->setObjectName(QStringLiteral("page-back"));
    back->setProperty("qmVariant", QStringLiteral("text"));
    QLabel *title = desk::label(text(QStringLiteral("bf_open")), page, true);
    QmThemeContext::setTextStyle(title, QmTextStyle::titleLarge, 700);
    top->addWidget(back);
    top->addWidget(title, 1);
    column->addLayout(top);
    QLabel *number = desk::label(QLatin1Char('#') + QString::number(booking.number), page);
    number->setObjectName(QStringLiteral("booking-file-number"));
    QmThemeContext::setTextStyle(number, QmTextStyle::titleMedium, 700);
    QLabel *guest = desk::label(booking.guestLabel(), page);
    guest->setObjectName(QStringLiteral("booking-file-guest"));
    column->addWidget(number);
    column->addWidget(guest);
    column->addStretch(1);
    QObject::connect(back, &QPushButton::clicked, page, [page] { popPage(page); });
    co_await pushPage(context, page);
}
