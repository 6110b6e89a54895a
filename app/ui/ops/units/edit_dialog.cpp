/*
 * Builds a generic edit-dialog frame: a title, a fixed-width field column in a height-capped
 * scroll area, a hidden error line, then Cancel and a Save button twice as wide. Callers fill
 * fields(), react to saveClicked, and drive setSaving and setError around their request.
 * saveClicked is not emitted while a save is marked as running.
 */
#include "ui/ops/units/edit_dialog.h"

#include "l10n/language.h"
#include "l10n/tables/units_texts.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/screen_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 440;
// Title, error line, buttons and margins: what the dialog holds besides the scrolling column.
constexpr int kFrameHeight = 220;
} // namespace

EditDialog::EditDialog(QWidget *context, const QString &title, const QString &key,
                       const QString &saveKey, const QString &errorKey)
    : KitDialog(context ? context->window() : nullptr)
{
    setObjectName(key);
    setWindowTitle(title);
    setMaximumSize(kMaxWidth, kMaxHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    QLabel *heading = label(title, QmTextStyle::titleLarge, 700, Wrap::yes);
    heading->setObjectName(QStringLiteral("dialog-title"));
    outer->addWidget(heading);

    auto *column = new QWidget;
    column->setFixedWidth(kColumnWidth);
    m_fields = new QVBoxLayout(column);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setSpacing(0);
    // The column scrolls within the dialog's height and the window's behind it.
    const QWidget *behind = context ? context->window() : nullptr;
    const int room = behind ? behind->height() : kMaxHeight;
    // The scroll cap is the smaller of kMaxHeight and the window's height, minus the frame. For
    // example, a 600-high window gives 600 − 220 = 380. A 400-high window gives 180, which is
    // raised to the 240 floor. With no window the cap is 760 − 220 = 540.
    const int cap = std::max(240, std::min(kMaxHeight, room) - kFrameHeight);
    auto *scroll = new FitScrollArea(cap);
    scroll->setWidget(column);
    column->installEventFilter(scroll);
    outer->addWidget(scroll, 1);
    fitToScreen(this, scroll);

    m_error = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes);
    m_error->setObjectName(errorKey);
    QmThemeContext::setColorRole(m_error, "danger");
    m_error->hide();
    outer->addWidget(m_error);

    const QString lang = uiLang(this);
    m_cancel = textButton(unitsText(lang, QStringLiteral("cancel")));
    m_cancel->setObjectName(key + QStringLiteral("-cancel"));
    m_cancel->setMinimumHeight(kDialogButtonMinHeight);
    m_save = new BusyButton(saveKey);
    m_save->setLabel(unitsText(lang, QStringLiteral("save")));
    m_save->setMinimumHeight(kDialogButtonMinHeight);
    m_save->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 2);
    outer->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The check keeps a second click from emitting saveClicked while a save is still under way.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            Q_EMIT saveClicked();
    });
}

void EditDialog::setError(const std::optional<QString> &text)
{
    m_error->setText(text.value_or(QString()));
    // The error's presence is its visibility, so setting an empty string still counts as an error
    // for error().
    m_error->setVisible(text.has_value());
}

std::optional<QString> EditDialog::error() const
{
    // A hidden line reads as no error even if old text remains in it.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

void EditDialog::setSaving(bool saving)
{
    m_saving = saving;
    setRequestRunning(saving);
    m_save->setBusy(saving);
    // Cancel is disabled during a save and enabled again when setSaving(false) is called.
    m_cancel->setEnabled(!saving);
}
