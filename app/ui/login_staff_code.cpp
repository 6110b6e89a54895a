#include "ui/login_staff_code.h"

#include "packages/auth/auth_v2_strings.h"
#include "theme/qm_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

void makeSixDigitField(QLineEdit *field)
{
    field->setMaxLength(6);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
}

StaffCodeLogin::StaffCodeLogin(OnSubmit onSubmit, QWidget *parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit)), m_link(new QPushButton(this)),
      m_form(new QWidget(this)), m_help(new QLabel(m_form)), m_label(new QLabel(m_form)),
      m_field(new QLineEdit(m_form)), m_submit(new QPushButton(m_form))
{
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
    m_help->setTextFormat(Qt::PlainText);
    m_help->setWordWrap(true);
    QmThemeContext::setTextStyle(m_help, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(m_help, "muted");
    form->addWidget(m_help);
    m_label->setTextFormat(Qt::PlainText);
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
    if (m_busy || m_open)
        return;
    m_open = true;
    refresh();
    m_field->setFocus();
}

void StaffCodeLogin::submit()
{
    if (m_busy)
        return;
    const QString code = m_field->text().trimmed();
    if (code.size() != 6)
        return;
    if (m_onSubmit)
        m_onSubmit(code);
}

void StaffCodeLogin::refresh()
{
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
