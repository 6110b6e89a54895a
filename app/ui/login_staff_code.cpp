/*
 * Provides the staff-code sign-in widget and the shared six-digit field setup it uses. The widget
 * starts as a single WrapLink. Clicking it sets m_open and shows a hidden form holding help text,
 * a field and a button. Every change of language, busy state or open state goes through refresh(),
 * which sets all texts and visibility again from those fields. A valid code is passed to the
 * OnSubmit callback; the field is not cleared afterwards.
 */
#include "ui/login_staff_code.h"

#include "l10n/tables/auth_v2_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// A text button whose label wraps onto a second line when the column is narrower than it (the
// French link is longer than the sign-in column), centred, never cut.
class WrapLink : public QPushButton
{
public:
    explicit WrapLink(QWidget *parent) : QPushButton(parent)
    {
        // Height-for-width lets the layout give the button more height when its text wraps at a
        // narrower width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Text is measured in a very tall box, so the whole wrapped text fits and its height is
        // never cut off.
        const QRect room = textRoom(QRect(0, 0, width, 10000));
        return fontMetrics().boundingRect(room, kFlags, text()).height() + 2 * kPadY;
    }
    QSize sizeHint() const override
    {
        // Preferred width is the text on one line plus the side padding, with two pixels of slack
        // against rounding.
        const int width = fontMetrics().horizontalAdvance(text()) + 2 * kPadX + 2;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        // Allowing the width to shrink to 120 pixels lets the layout narrow the button.
        // heightForWidth then adds lines for the wrapped text.
        const int width = std::min(sizeHint().width(), 120);
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style would draw the label on a single line. The text is therefore cleared before
        // drawing the frame and drawn again below with word wrap.
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        // The text colour follows the enabled state, so a disabled link looks disabled.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(textRoom(rect()), kFlags, text());
    }

private:
    static constexpr int kPadX = 8;
    static constexpr int kPadY = 6;
    static constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
    static QRect textRoom(const QRect &frame)
    {
        return frame.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    }
};

} // namespace

// The validator allows an empty field or a partial entry. Submitters must still check for exactly
// six characters.
void makeSixDigitField(QLineEdit *field)
{
    field->setMaxLength(6);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The field always runs left to right, even under a right-to-left layout. AlignAbsolute keeps
    // AlignLeft from being mirrored into right.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
}

StaffCodeLogin::StaffCodeLogin(OnSubmit onSubmit, QWidget *parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit)), m_link(new WrapLink(this)),
      m_form(new QWidget(this)), m_help(label({}, QmTextStyle::bodySmall, 0, Wrap::yes, m_form)),
      m_label(label({}, Wrap::no, m_form)), m_field(new QLineEdit(m_form)),
      m_submit(new QPushButton(m_form))
{
    // Outer layout: the centred link, then the form. Only one of the two is visible at a time.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_link->setObjectName(QStringLiteral("staff-code-open"));
    m_link->setProperty("qmVariant", QStringLiteral("text"));
    m_link->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_link, 0, Qt::AlignHCenter);
    connect(m_link, &QPushButton::clicked, this, &StaffCodeLogin::open);

    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    m_help->setObjectName(QStringLiteral("staff-code-help"));
    QmThemeContext::setColorRole(m_help, "muted");
    form->addWidget(m_help);
    m_label->setBuddy(m_field);
    form->addWidget(m_label);
    m_field->setObjectName(QStringLiteral("staff-code-field"));
    makeSixDigitField(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &StaffCodeLogin::submit);
    form->addWidget(m_field);
    m_submit->setObjectName(QStringLiteral("staff-code-submit"));
    m_submit->setProperty("qmVariant", QStringLiteral("outlined"));
    m_submit->setCursor(Qt::PointingHandCursor);
    connect(m_submit, &QPushButton::clicked, this, &StaffCodeLogin::submit);
    form->addWidget(m_submit);
    layout->addWidget(m_form);
    // The form starts hidden. refresh() below shows or hides it according to m_open, so it can run
    // only after every member exists.
    m_form->hide();
    refresh();
}

void StaffCodeLogin::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void StaffCodeLogin::setLanguage(const QString &language)
{
    m_language = language;
    refresh();
}

void StaffCodeLogin::open()
{
    // Opening is ignored while busy. Nothing resets m_open, so once the form opens the link does
    // not come back.
    if (m_busy || m_open)
        return;
    m_open = true;
    refresh();
    // Focus is given after refresh() has made the form visible.
    m_field->setFocus();
}

void StaffCodeLogin::submit()
{
    if (m_busy)
        return;
    const QString code = m_field->text().trimmed();
    // Reached from both Enter and the button. Because the validator admits only digits, the length
    // check is what rejects a partial code such as "12345".
    if (code.size() != 6)
        return;
    if (m_onSubmit)
        m_onSubmit(code);
}

void StaffCodeLogin::refresh()
{
    // The strings are looked up again on every call, so setLanguage and setBusy share this single
    // path.
    const AuthV2Strings &s = AuthV2Strings::of(m_language);
    m_link->setText(s.staffCodeLink());
    m_help->setText(s.staffCodeHelp());
    m_label->setText(s.staffCodeLabel());
    m_field->setAccessibleName(s.staffCodeLabel());
    m_submit->setText(s.staffCodeSubmit());
    m_link->setVisible(!m_open);
    m_form->setVisible(m_open);
    m_link->setEnabled(!m_busy);
    m_field->setEnabled(!m_busy);
    m_submit->setEnabled(!m_busy);
}
