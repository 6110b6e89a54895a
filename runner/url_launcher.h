#pragma once

#include <QUrl>

// Hands a link or a file to the system: web addresses to the browser, "tel:" and "sms:" links to
// the program that handles them, files to their default program. Which links may be opened at
// all is the caller's decision.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    // False when the system has nothing that opens it.
    virtual bool open(const QUrl &url) = 0;
};

class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool open(const QUrl &url) override;
};
