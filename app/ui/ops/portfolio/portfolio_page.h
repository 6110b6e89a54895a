#pragma once

#include "domain/ops_report_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;
class StayController;
template <typename T> class LoadView;

// The orders the portfolio's cards can take.
enum class PortfolioSort { name, occupancy, revenue, adr, alerts };

// Every property of the signed-in partner: totals for today and the month so far, and one card
// per property, sorted one of five ways. A tap on a card makes its property the selected one and
// opens its today page.
class PortfolioPage : public QWidget
{
    Q_OBJECT
public:
    using OpenPage = std::function<void(const QString &name)>;

    PortfolioPage(StayController *stay, OpenPage openPage, QWidget *parent = nullptr);

    // The sort's name as the keys and texts use it ("name", "occupancy", ...).
    static QString sortName(PortfolioSort sort);
    // A sorted copy: by name ascending (code units), or by the figure, highest first.
    static QList<PortfolioProperty> sorted(QList<PortfolioProperty> properties, PortfolioSort sort);

    PortfolioSort sort() const { return m_sort; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildBody(const Portfolio &portfolio);
    void fillCards();
    void setSort(PortfolioSort sort);
    QWidget *card(const PortfolioProperty &property);
    static QCoro::Task<> switchTo(QPointer<PortfolioPage> self, QPointer<StayController> stay,
                                  QString orgId, OpenPage openPage);

    StayController *m_stay;
    OpenPage m_open;
    LoadView<Portfolio> *m_load;
    PortfolioSort m_sort = PortfolioSort::name;
    QPointer<QWidget> m_cards;
    QList<QAbstractButton *> m_chips;
    bool m_switching = false;
};
