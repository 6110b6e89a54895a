#pragma once

#include "data/start_step.h"
#include "ui/kit/busy_keys.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class Spinner;
class StayController;

// What every loading view shares: its key, the spinner, the error view with Retry, and which
// answer is still wanted.
class LoadViewBase : public QWidget
{
    Q_OBJECT
public:
    // A new key makes a fresh view: the data held is dropped (the spinner shows) and it loads
    // again. With a live state, the selected property is part of the key, so a page never shows
    // the data of the property it showed before.
    void setKey(const QString &key);
    QString key() const { return m_key; }
    // Loads again under the same key; data held stays on screen meanwhile and after a failure,
    // which shows above it with Retry until a load lands. The way to read a page again after its
    // own write: the page stays where it is.
    void reload();
    // Keeps `held` (a row just removed, every control of it off) until a load lands: a failed
    // one keeps it, as the row stays on screen. Its write has ended: nothing of it spins.
    void holdUntilRead(std::unique_ptr<BusyKeys::Scope> held);
    // Builds the body again from the data held (nothing without data): for a body that also
    // shows state kept elsewhere, such as a controller's.
    void rebuild();
    bool isLoading() const { return m_loading; }
    virtual bool hasData() const = 0;
    // A part of the body made after the builder ran (a row made as it scrolls into view) could
    // not be made from the data: as for a builder that throws, the error view with Retry shows.
    void bodyFailed(std::exception_ptr failure);
    // The failure text and Retry's label from the page's own table, whatever the failure, for a
    // page whose documents give it texts of its own; each is read for the view (its language).
    // `textKey`, when given, keys the failure text in place of "ops-load-error-text".
    using Text = std::function<QString(const QWidget *view)>;
    void setOwnTexts(Text failure, Text retry, const QString &textKey = QString());

Q_SIGNALS:
    // A load gave nothing; the data held, if any, stays on screen under the failure.
    void loadFailed();

protected:
    explicit LoadViewBase(StayController *stay, QWidget *parent);

    // Starts one load; its answer lands only if `ticket` is still the newest when it arrives.
    virtual void startLoad(quint64 ticket) = 0;
    virtual void dropData() = 0;
    // Builds or updates the body for the data held.
    virtual void buildBody() = 0;

    bool isWanted(quint64 ticket) const { return ticket == m_ticket; }
    void landed();
    // `failure` empty: the load gave nothing.
    void failed(std::exception_ptr failure);
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString fullKey() const;
    void refreshKey();
    // Builds the body; a builder that throws leaves the error view with Retry, and no data.
    void buildSafely();
    // Builds and shows the body, the keyboard kept where it was, and what was seen where it was.
    void buildAndShow();
    // A named widget of the body and its top in the window: what a new body keeps in place.
    struct Mark
    {
        QString name;
        int top = 0;
    };
    // The named widgets of the shown body to keep in place, the one under the pointer first,
    // then those seen, nearest the pointer (or the view's top) first.
    QList<Mark> marks() const;
    // Scrolls the page so that the first of `marks` found in the new body is where it was.
    void keepMarks(const QList<Mark> &marks);
    // The widget of the body the pointer is over, the deepest; none when it is over none.
    QWidget *underPointer() const;
    // The top and bottom in this view of what the pointer is over, or of where it was last seen
    // over the page (a dialog opened from the page took it); none: not known.
    std::optional<std::pair<int, int>> pointerSpan() const;
    void dropBroken(std::exception_ptr failure);
    void showState();
    // Over data held, the failure takes its place above the body and, once that place is
    // scrolled out of the page's view, floats at the top of the view (at its bottom when the
    // pointer is there): seen wherever the page is, and nothing under the pointer moves.
    void floatFailure(bool on);
    void placeFailure();
    // Where the floating failure, `height` high, goes in the part of this view seen (from `top`
    // to `bottom`): over no control of the page and not over what the pointer is on. None: no
    // such place; it stays in its own place above the body.
    std::optional<int> floatingTop(int top, int bottom, int height) const;
    // The top and bottom in this view of the body's controls, those on a list's rows aside.
    QList<std::pair<int, int>> controlSpans() const;
    void retext();

    QPointer<StayController> m_stay;
    QString m_key;
    QString m_loadedKey; // the full key of the data held or being loaded
    quint64 m_ticket = 0;
    bool m_started = false;
    bool m_loading = true;
    bool m_hasError = false;
    std::exception_ptr m_error;
    QWidget *m_spinner;
    QWidget *m_errorView;
    QWidget *m_errorPlace; // the failure's place above the body held
    bool m_floating = false;
    QLabel *m_errorText;
    QPushButton *m_retry;
    QWidget *m_body = nullptr;
    // The body dropped last, hidden, until the builder gives back either it or another.
    QPointer<QWidget> m_aside;
    Text m_ownFailure;
    Text m_ownRetry;
    std::vector<std::unique_ptr<BusyKeys::Scope>> m_untilRead;
};

// A view that loads its data, shows the spinner ("ops-loading") only while it has none, an
// error view ("ops-load-error", with Retry "ops-retry") when the first load fails, and the
// builder's body once data is held; a builder that throws on the data shows the error view too.
// A load that fails with data held (a page read again after its own write) keeps the body and
// shows the same error view above it until a load lands, floating in the page's view once
// scrolled past.
// It starts loading when first shown. Of overlapping loads only the newest answer lands: an
// older one arriving late is dropped.
//
// The builder gets the body it built before (none the first time and after a new key), the
// data and the view's reload. It gives back that same body after updating it in place (keyed
// rows), or a new body, which replaces the old one: the page then scrolls so that what was
// under the pointer (or else seen nearest above it) is where it was, found in the new body by
// its key. It may also give back, every time, one body its page keeps across reads: dropped
// under a new key or after a broken build, that body is kept aside and shown again when the
// builder gives it back with the new data. The view deletes only a body the builder stopped
// giving back.
template <typename T> class LoadView : public LoadViewBase
{
public:
    using Load = std::function<QCoro::Task<T>()>;
    using Reload = std::function<void()>;
    using Build = std::function<QWidget *(QWidget *current, const T &data, const Reload &reload)>;

    // `stay` (may be none): the live state whose selected property is part of the key.
    LoadView(StayController *stay, Load load, Build build, QWidget *parent = nullptr)
        : LoadViewBase(stay, parent), m_load(std::move(load)), m_build(std::move(build))
    {}

    const std::optional<T> &data() const { return m_data; }
    bool hasData() const override { return m_data.has_value(); }

protected:
    void startLoad(quint64 ticket) override { startStep(fetch(this, ticket)); }
    void dropData() override { m_data.reset(); }
    void buildBody() override
    {
        QPointer<LoadViewBase> self(this);
        Reload reload = [self] {
            if (self)
                self->reload();
        };
        setBody(m_build(body(), *m_data, reload));
    }

private:
    template <typename U> struct IsOptional : std::false_type
    {
    };
    template <typename U> struct IsOptional<std::optional<U>> : std::true_type
    {
    };

    static QCoro::Task<> fetch(LoadView *view, quint64 ticket)
    {
        QPointer<LoadViewBase> self(view);
        const Load load = view->m_load; // the view may go while the answer is on its way
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result = co_await load();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !view->isWanted(ticket))
            co_return;
        bool empty = false;
        if constexpr (IsOptional<T>::value)
            empty = !result->has_value();
        if (failure || empty) {
            view->failed(failure);
            co_return;
        }
        view->m_data = std::move(result);
        view->landed();
    }

    Load m_load;
    Build m_build;
    std::optional<T> m_data;
};
