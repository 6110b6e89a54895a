#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The system's open and save dialogs. Each answers the chosen path, or an empty text when the
// user cancels. A filter is in Qt's form, such as "Images (*.jpg *.png)"; empty for any file.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(const QString &title, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &suggestedPath,
                             const QString &filter) = 0;
};

class QtFileDialogs : public FileDialogs
{
public:
    // The dialogs are modal over the given window.
    explicit QtFileDialogs(QWidget *parent) : m_parent(parent) {}

    QString openFile(const QString &title, const QString &filter) override;
    QString saveFile(const QString &title, const QString &suggestedPath,
                     const QString &filter) override;

private:
    QPointer<QWidget> m_parent;
};
