#pragma once

#include <QString>

class QWidget;

// The settings page's texts, written where they are used (Arabic, French, English), in the
// language of `context`.
QString settingsText(const QWidget *context, const char *key);
