#pragma once

#include <QString>

#include <stdexcept>

// A server record or reply that does not read as documented. It is neither an ApiException nor
// a sign-in failure: callers that catch server failures catch this one beside them.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &what) : std::runtime_error(what.toStdString()) {}
};
