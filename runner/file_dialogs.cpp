/*
 * Forwards to Qt's static file dialogs over the stored window; the open dialog starts in Qt's
 * default folder.
 */
#include "file_dialogs.h"

#include <QFileDialog>

QString QtFileDialogs::openFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, QString(), filter);
}

QString QtFileDialogs::saveFile(const QString &title, const QString &suggestedPath,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, suggestedPath, filter);
}
