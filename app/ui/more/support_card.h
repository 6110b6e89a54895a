#pragma once

#include "domain/help_records.h"

#include <QUrl>
#include <QWidget>

#include <functional>

// Opens a link to an agent or to the support in the system's telephone or messaging program:
// only "tel:" with an optional "+" and digits, or https to the click-to-chat host; anything
// else is not launched. False when nothing was opened; never fails otherwise.
bool openContactLink(const QUrl &url);
// Whether openContactLink would hand the link to the system.
bool isContactLink(const QUrl &url);

// The card with the number of the property's agent or of the marketplace's support, its call
// button and, when there is a link, its WhatsApp button. Without a phone it shows nothing and
// takes no room.
class SupportContactCard : public QWidget
{
    Q_OBJECT
public:
    using Open = std::function<void(const QUrl &)>;

    SupportContactCard(SupportContact contact, Open open, QWidget *parent = nullptr);

private:
    SupportContact m_contact;
    Open m_open;
};
