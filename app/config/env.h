#pragma once

#include <QString>

#include <optional>

// Process-wide configuration, filled once at start-up from config.json beside the program.
class Env
{
public:
    static constexpr char kDefaultApiUrl[] = "http://127.0.0.1:8787/v1";
    static constexpr char kVersion[] = "1.0.0";

    // Reads config.json from the program's folder (or from `folder` when given) and applies it.
    static void load(const QString &folder = {});
    // The whole text of config.json, or nothing when it is missing or unreadable.
    static std::optional<QString> readLocalConfig(const QString &folder = {});
    // Applies one configuration text; bad content changes nothing.
    static void apply(QString text);

    static QString apiUrl();
    static std::optional<QString> updateUrl();
    static std::optional<QString> deriveUpdateUrl(const QString &baseUrl);

    // Whether `url` may serve as the base address (https, or http to this machine only).
    static bool isAcceptableApiUrl(const QString &url);
    // The apiUrl of config.json when it was refused (plain http to another machine, or not a
    // web address at all): the built-in address is used instead, and the screens say so.
    static std::optional<QString> refusedApiUrl();

    static void resetToDefaults();
};
