#pragma once

#include "theme/qm_type_scale.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/navigator.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class BidiText;
class QLabel;
class QToolButton;
class QVBoxLayout;

// Building blocks of the account screens (phone change, account deletion, registration).

QPushButton *accountButton(const QString &key, const char *variant, QWidget *parent);
// A glyph drawn as text: no icon theme is guaranteed on the desktops we run on.
QLabel *accountGlyph(const QString &glyph, int size, const QColor &color, QWidget *parent);
// The accent violet as text: lightened on the dark palette, where the violet itself reads badly.
QColor accentTextColor(const QWidget *context);
// The forward chevron of a list entry: it points to the reading direction's end.
QString forwardChevron(const QWidget *context);

// A page of the account screens: a bar with the back arrow (when the page was opened over the
// window) and the title, then one scrolling column, centred, at most `columnWidth` wide.
class AccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccountPage(int columnWidth, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // False hides the back arrow even on a page that has one to show.
    void setBackAllowed(bool allowed);
    // A screen of its own (no bar at all).
    void setBarVisible(bool visible);
    QWidget *columnWidget() const { return m_column; }
    QVBoxLayout *column() const { return m_columnLayout; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeBack();

    QWidget *m_bar;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    bool m_backAllowed = true;
};

// Runs one server action of an account screen: sets busy and clears the error line, turns a
// failure into one text, clears busy at the end, and touches nothing once the screen is gone.
class AccountActionRunner
{
public:
    using Describe = std::function<QString(const std::exception_ptr &failure)>;

    // `changed` is called after every change of busy or of the error line.
    AccountActionRunner(QWidget *screen, std::function<void()> changed, Describe describe);

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);

    // Nothing runs while another action is under way. The action must itself stop touching the
    // screen once it is gone (QPointer after each co_await).
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);

private:
    QPointer<QWidget> m_screen;
    std::function<void()> m_changed;
    Describe m_describe;
    bool m_busy = false;
    std::optional<QString> m_error;
};

// One entry of a list of account actions: a glyph, a title, an optional subtitle and the
// forward chevron; the whole row is one button.
class AccountListEntry : public QPushButton
{
    Q_OBJECT
public:
    AccountListEntry(const QString &key, const QString &glyph, QWidget *parent);

    // `color` tints the glyph and the title (none: the palette's ink).
    void setContent(const QString &title, const QString &subtitle,
                    std::optional<QColor> color = std::nullopt, bool boldTitle = false);
    // The subtitle is laid out left to right (phone numbers).
    void setSubtitleLeftToRight(bool ltr);
    // In place of the forward chevron (a page that opens outside the program).
    void setTrailing(const QString &glyph);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_glyph;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_chevron;
    QString m_glyphText;
    QString m_trailing;
};
