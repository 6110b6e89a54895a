#pragma once

#include "domain/property_records.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class LazyRows;
struct QmColors;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class StayController;

// The property's bookings in four tabs (requests, upcoming, in house, past) and a search over
// all of them: the tab lists filtered at once, then the server's answer 300 ms after the last
// keystroke. Searches may overlap; only the answer to the latest one is shown. A row is made as it
// comes into view: a hotel's tab holds thousands of bookings.
class BookingsPage : public PageFrame
{
    Q_OBJECT
public:
    enum class Tab { requests, upcoming, inside, past };
    static constexpr int kDebounceMs = 300;

    explicit BookingsPage(StayController *stay, QWidget *parent = nullptr);

    Tab tab() const { return m_tab; }
    QString query() const { return m_query; }
    // The bookings listed now, in their order.
    QList<Booking> items() const;

    // Whether a booking matches a query typed in the search field (the local filter).
    static bool matches(const Booking &booking, const QString &query);
    static QString tabName(Tab tab);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    // Brings the list up to the live state and the search: rows whose booking did not change stay
    // as they are.
    void sync();
    void onQuery(const QString &text);
    void startSearch();
    QWidget *row(const Booking &booking);
    // Brings a row to a changed booking in place: its texts, and what a tap opens.
    void updateRow(QWidget *row, const Booking &booking);
    QString whereText(const Booking &booking) const;
    QList<Booking> tabItems() const;
    static QCoro::Task<> search(QPointer<BookingsPage> self, StayController *stay, QString query,
                                quint64 sequence);
    static QCoro::Task<> loadOlder(QPointer<BookingsPage> self, StayController *stay);

    StayController *m_stay;
    QLineEdit *m_search;
    QWidget *m_body = nullptr;
    QWidget *m_chips = nullptr;
    QList<QPushButton *> m_tabChips;
    QLabel *m_searchAll = nullptr;
    QLabel *m_empty = nullptr;
    LazyRows *m_rows = nullptr;
    QLabel *m_pastDays = nullptr;
    QPushButton *m_older = nullptr;
    QTimer *m_debounce;
    Tab m_tab = Tab::requests;
    QString m_query;
    std::optional<QList<Booking>> m_results;
    quint64 m_sequence = 0;
    bool m_loadingOlder = false;
    // The booking each plain row shows, by id: a row updated in place opens its latest booking.
    QHash<QString, Booking> m_shown;
    // Whether the rows were made with the right to answer requests.
    std::optional<bool> m_manage;
    // The palette the rows were made in: a switch between light and dark makes them again.
    const QmColors *m_colors = nullptr;
};
