#pragma once

#include "domain/ops_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

template <typename T> class LoadView;
class StayController;

// The guests' reviews with their average, and the owner's replies; a member allowed to reply
// writes or edits a reply from each review.
class GuestReviewsTab : public QWidget
{
    Q_OBJECT
public:
    explicit GuestReviewsTab(StayController *stay, QWidget *parent = nullptr);

private:
    static QCoro::Task<> editReply(QPointer<GuestReviewsTab> self, Review review);
    QWidget *build(QWidget *current, const ReviewsSummary &summary);
    QWidget *card(const Review &review);

    QPointer<StayController> m_stay;
    LoadView<ReviewsSummary> *m_view;
    bool m_canReply = false; // as the list was built
};

// "Average 4.5 from 3 reviews", and " · 2 unanswered" when some are.
QString reviewsSummaryText(const QWidget *context, const ReviewsSummary &summary);
