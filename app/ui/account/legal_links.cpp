#include "ui/account/legal_links.h"

LegalLinksTiles::LegalLinksTiles(QWidget *parent) : QWidget(parent) {}
