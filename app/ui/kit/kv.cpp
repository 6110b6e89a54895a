/*
 * Lays out a muted, wrapping label beside a heavier value, both top-aligned, with the value on the
 * trailing edge; the setters change either text, or the value's object name, after construction.
 */
#include "ui/kit/kv.h"

#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QHBoxLayout>
#include <QLabel>

KV::KV(const QString &label, const QString &value, bool strong, std::optional<QString> colour,
       QWidget *parent)
    : QWidget(parent), m_label(::label(label, QmTextStyle::bodyMedium, 0, Wrap::yes)),
      m_value(::label(value, QmTextStyle::bodyMedium, strong ? 800 : 700))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    QmThemeContext::setColorRole(m_label, "muted");
    if (colour)
        QmThemeContext::setColorRole(m_value, colour->toLatin1().constData());
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    // Stretch 1 against 0: the label takes all spare width and wraps in it, while the value keeps
    // its own width.
    row->addWidget(m_label, 1, Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
}

void KV::setLabel(const QString &label)
{
    m_label->setText(label);
}

void KV::setValue(const QString &value)
{
    m_value->setText(value);
}

void KV::setValueKey(const QString &key)
{
    m_value->setObjectName(key);
}
