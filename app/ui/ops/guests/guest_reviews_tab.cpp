/*
 * GuestReviewsTab shows the selected property's reviews through a LoadView keyed "reviews". Its
 * build callback reuses a ReviewsList, or makes one, and syncs one card per review by id.
 * m_canReply records the "reviews.reply" right that the rows were built with, and the rows are
 * cleared whenever that right changes, so each card is rebuilt with or without its reply button. A
 * reply button starts editReply, which opens a form dialog. The dialog's submit hands the text to
 * a WriteOnce and sends it through runWrite and replyNow; a sent dialog reloads the view.
 */
#include "ui/ops/guests/guest_reviews_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/format_error.h"
#include "domain/localized_name.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/reports/report_figures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Read both by the revised handler and by build, so the two always test the same right.
constexpr char kReplyPermission[] = "reviews.reply";

// Yields an empty id when there is no controller or no current property, and the loader still
// passes that id on.
QString orgOf(const StayController *stay)
{
    return stay && stay->current() ? stay->current()->id : QString();
}

// With no OpsApi, the throw reaches whoever awaits the task, so the view gets an error rather than
// a call on a null pointer.
QCoro::Task<ReviewsSummary> loadReviews(OpsApi *ops, QString orgId)
{
    if (!ops)
        throw FormatError(QStringLiteral("no live state"));
    co_return co_await ops->reviews(orgId);
}

// Gives submit's empty-text path a Task<bool> of the same type as runWrite's, already resolved to
// false.
QCoro::Task<bool> refuse()
{
    co_return false;
}

// Whether the review shows `text` as the owner's reply.
QCoro::Task<bool> replyThere(OpsApi *ops, QString org, QString reviewId, QString text)
{
    const ReviewsSummary summary = co_await ops->reviews(org);
    for (const Review &r : summary.reviews) {
        if (r.id == reviewId)
            co_return r.hostReply &&r.hostReply->trimmed() == text;
    }
    co_return false;
}

// Sent with the dialog's key; after an unknown outcome, or a refusal of a repeat, the reply the
// review shows is the outcome.
QCoro::Task<> replyNow(OpsApi *ops, QString org, QString reviewId, QString text, QString key)
{
    // Each call of send starts a new request with the same key, so a repeat carries the key of the
    // first attempt.
    const std::function<QCoro::Task<>()> send = [ops, org, reviewId, text, key] {
        return ops->reply(org, reviewId, text, key);
    };
    // The check needs no key: it reads what the review now shows.
    const std::function<QCoro::Task<bool>()> held = [ops, org, reviewId, text] {
        return replyThere(ops, org, reviewId, text);
    };
    co_await sendOrFind(send, held);
}

// The owner's reply: small text on the palette's pale blue panel.
class ReplyPanel : public QWidget
{
public:
    // m_text is public so that card can give the label an object name tied to the review.
    explicit ReplyPanel(const QString &text)
    {
        auto *column = new QVBoxLayout(this);
        setPadding(column, Pad::reply);
        m_text = label(text, QmTextStyle::bodySmall, 0, Wrap::yes);
        column->addWidget(m_text);
    }

    QLabel *m_text;

protected:
    // Only the rounded background with a 10 px radius is painted here; the child label draws the
    // text on top of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QmThemeContext::qm(this).tint);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The summary line, "No reviews yet", and one card per review.
class ReviewsList : public QWidget
{
public:
    // The summary label starts empty and build fills it. The "rv_none" text is set once, in the
    // language at construction.
    ReviewsList() : m_summary(label(QString(), QmTextStyle::titleSmall, 700, Wrap::yes))
    {
        const OpsStrings t = OpsStrings::of(this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_summary->setObjectName(QStringLiteral("rv-summary"));
        column->addWidget(m_summary);
        m_none = label(t(QStringLiteral("rv_none")));
        m_none->setObjectName(QStringLiteral("rv-none"));
        QmThemeContext::setColorRole(m_none, "muted");
        column->addWidget(m_none);
        column->addSpacing(12);
        m_rows = new LazyRows;
        column->addWidget(m_rows);
    }

    // Public so that build can update the summary, the empty line and the rows in place on each
    // load.
    QLabel *m_summary;
    QLabel *m_none;
    LazyRows *m_rows;
};
} // namespace

// A missing average is passed to ratingText as 0. The unanswered part is added only when at least
// one review is unanswered: with unanswered 2 it appends " · " and rv_unanswered with n=2; with 0
// the text ends after the first part.
QString reviewsSummaryText(const QWidget *context, const ReviewsSummary &summary)
{
    const OpsStrings t = OpsStrings::of(context);
    QString text = t(QStringLiteral("rv_summary"), {{"a", ratingText(summary.average.value_or(0))},
                                                    {"n", QString::number(summary.count)}});
    if (summary.unanswered >= 1)
        text += QStringLiteral(" · ") +
                t(QStringLiteral("rv_unanswered"), {{"n", QString::number(summary.unanswered)}});
    return text;
}

// The callbacks hold a QPointer to the tab. Once the tab is gone, the loader passes a null OpsApi,
// which throws, and the builder hands back the current widget unchanged.
GuestReviewsTab::GuestReviewsTab(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<GuestReviewsTab> self(this);
    m_view = new LoadView<ReviewsSummary>(
        stay,
        [self]() -> QCoro::Task<ReviewsSummary> {
            StayController *s = self ? self->m_stay.data() : nullptr;
            return loadReviews(s ? s->ops() : nullptr, orgOf(s));
        },
        [self](QWidget *current, const ReviewsSummary &summary, const auto &) {
            return self ? self->build(current, summary) : current;
        });
    m_view->setKey(QStringLiteral("reviews"));
    column->addWidget(m_view);
    // The reply buttons follow the member's rights.
    connect(stay, &StayController::revised, this, [this] {
        const bool canReply = m_stay && m_stay->me().can(QLatin1String(kReplyPermission));
        if (canReply != m_canReply && m_view->hasData())
            m_view->reload();
    });
}

// current is the widget from the previous build, or null on the first one, and is assumed to be a
// ReviewsList made here. m_canReply is set before sync because card reads it. The rows are cleared
// on a change of right because the id-keyed sync would otherwise keep cards built with the old
// button state.
QWidget *GuestReviewsTab::build(QWidget *current, const ReviewsSummary &summary)
{
    const bool canReply = m_stay && m_stay->me().can(QLatin1String(kReplyPermission));
    auto *list = current ? static_cast<ReviewsList *>(current) : new ReviewsList;
    if (canReply != m_canReply)
        list->m_rows->clear();
    m_canReply = canReply;
    // Exactly one of the summary and the "rv_none" line is visible, decided by whether count is
    // zero.
    list->m_summary->setVisible(summary.count > 0);
    list->m_summary->setText(reviewsSummaryText(this, summary));
    list->m_none->setVisible(summary.count == 0);
    list->m_rows->sync<Review>(
        summary.reviews, [](const Review &r) { return r.id; },
        [this](const Review &r) { return card(r); });
    return list;
}

// The header reads guest name, " · ", then the unit name localised to the interface language.
// Either part may be empty: a review without a unit shows "Name · ". The comment, the reply panel
// and the reply button each appear only when present or allowed. Object names end with the review
// id.
QWidget *GuestReviewsTab::card(const Review &r)
{
    const OpsStrings t = OpsStrings::of(this);
    const QString lang = uiLang(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    const QString unit = r.unitName ? localizedName(*r.unitName, r.unitNameI18n, lang) : QString();
    head->addWidget(label(r.guestName.value_or(QString()) + QStringLiteral(" · ") + unit,
                          QmTextStyle::titleSmall, 700, Wrap::yes),
                    1);
    QLabel *stars =
        label(QStringLiteral("\u2605 ") + QString::number(r.rating), QmTextStyle::titleSmall, 700);
    stars->setObjectName(QStringLiteral("review-rating-") + r.id);
    QmThemeContext::setColorRole(stars, "warning");
    head->addWidget(stars);
    column->addLayout(head);

    if (r.comment) {
        QLabel *comment = label(*r.comment, QmTextStyle::bodyMedium, 0, Wrap::yes);
        comment->setObjectName(QStringLiteral("review-comment-") + r.id);
        column->addWidget(comment);
    }
    if (r.hostReply) {
        auto *reply = new ReplyPanel(*r.hostReply);
        reply->m_text->setObjectName(QStringLiteral("review-reply-") + r.id);
        column->addWidget(reply);
    }
    if (m_canReply) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *button = new QPushButton(t(QStringLiteral("rv_reply")));
        button->setObjectName(QStringLiteral("review-reply-btn-") + r.id);
        button->setProperty("qmVariant", QStringLiteral("text"));
        button->setCursor(Qt::PointingHandCursor);
        QPointer<GuestReviewsTab> self(this);
        // The review is captured by value, so the dialog opens with the reply as it was when the
        // card was built. self is checked because the tab may be deleted while the card remains.
        connect(button, &QPushButton::clicked, button, [self, r] {
            if (self)
                startStep(editReply(self, r));
        });
        row->addWidget(button);
        column->addLayout(row);
    }
    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("review-") + r.id);
    return card;
}

// The field is prefilled with the existing reply, or empty when there is none. submit trims the
// text and refuses empty text. Otherwise it hands the text's bytes to the shared WriteOnce and
// passes runWrite the send action along with reread, which reloads the list.
QCoro::Task<> GuestReviewsTab::editReply(QPointer<GuestReviewsTab> self, Review review)
{
    if (!self || !self->m_stay)
        co_return;
    const OpsStrings t = OpsStrings::of(self);
    OpsApi *ops = self->m_stay->ops();
    const QString org = orgOf(self->m_stay);
    TextFieldOptions options;
    options.maxLines = 4;
    options.text = review.hostReply.value_or(QString());
    TextField *field =
        textField(QStringLiteral("rv-reply"), t(QStringLiteral("rv_reply")), options);
    QPointer<QWidget> context(self.data());
    // One key for the dialog; after a failure the list shows what the server holds.
    const auto write = std::make_shared<WriteOnce>();
    const std::function<void()> reread = [self] {
        if (self)
            self->m_view->reload();
    };
    const std::function<QCoro::Task<bool>()> submit = [context, field, ops, org, id = review.id,
                                                       write, reread] {
        const QString text = field->text().trimmed();
        // An empty reply is not sent, and the dialog stays open without a word.
        if (text.isEmpty())
            return refuse();
        write->carry(text.toUtf8());
        const std::function<QCoro::Task<>(QString)> action = [ops, org, id, text](QString key) {
            return replyNow(ops, org, id, text, key);
        };
        return runWrite(context, write, action, reread);
    };
    const QString title = t(QStringLiteral("rv_reply"));
    const QString send = t(QStringLiteral("rv_send"));
    const QList<QWidget *> fields{field};
    // The tab may be deleted while the dialog is open, so self is checked again before the reload.
    const bool sent = co_await formDialog(self, fields, submit, title, send);
    if (sent && self)
        self->m_view->reload();
}
