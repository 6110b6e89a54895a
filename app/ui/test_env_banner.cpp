#include "ui/test_env_banner.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/auth_v2_strings.h"
#include "platform/desktop_start.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "ui/kit/spacing.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// One line, cut with an ellipsis when the window is too narrow.
class BannerStrip : public QLabel
{
public:
    explicit BannerStrip(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setPadding(this, Pad::textStrip);
        setFixedHeight(TestEnvBanner::kHeight);
        // The light palette's warning brown in either theme: the strip is the same everywhere.
        setStyleSheet(
            QStringLiteral("QLabel { background-color: %1; color: %2; "
                           "font-size: 12px; font-weight: 700; }")
                .arg(qssColor(QmColors::light().warning), qssColor(QmColors::light().white)));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setFullText(const QString &text)
    {
        m_full = text;
        setAccessibleName(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        elide();
    }

private:
    void elide()
    {
        // Hidden until the environment is known to be a test one: its line is measured (its
        // font loaded) once it shows, not while the first screen is being made.
        if (!isVisible())
            return;
        const int room = std::max(0, contentsRect().width());
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, room));
    }

    QString m_full;
};
} // namespace

TestEnvBanner::TestEnvBanner(LoadMethods loadMethods, QWidget *child, QWidget *parent)
    : QWidget(parent), m_loadMethods(std::move(loadMethods)), m_child(child),
      m_strip(new BannerStrip(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_strip->setObjectName(QStringLiteral("test-env-banner"));
    m_strip->hide();
    layout->addWidget(m_strip);
    layout->addWidget(child, 1);
    retext();
}

void TestEnvBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_requested) {
        m_requested = true;
        // The request, and the network stack it sets up, wait until the window has its frame.
        afterFirstFrame(this, [this] { startStep(load()); });
    }
}

void TestEnvBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        retext();
    QWidget::changeEvent(event);
}

QCoro::Task<> TestEnvBanner::load()
{
    if (!m_loadMethods)
        co_return;
    QPointer<TestEnvBanner> self(this);
    try {
        QCoro::Task<AuthMethods> request = m_loadMethods();
        const AuthMethods methods = co_await std::move(request);
        if (!self || !methods.testEnvironment)
            co_return;
        m_on = true;
        m_strip->show();
    } catch (const std::exception &e) {
        qInfo().noquote() << "[auth] environment unknown:" << e.what();
    } catch (...) {
    }
}

void TestEnvBanner::retext()
{
    static_cast<BannerStrip *>(m_strip)->setFullText(
        AuthV2Strings::of(uiLang(this)).testEnvBanner());
}
