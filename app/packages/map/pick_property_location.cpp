/*
 * Fills the generic map picker's colors, tile settings and title for choosing a property's place,
 * then awaits `pickLocation` and hands back its result unchanged. Colors come from the theme of
 * `context` and tiles from `MapSettings`. The title follows the same language rule as the picker's
 * texts: French for "fr", English for "en", Arabic otherwise.
 */
#include "packages/map/pick_property_location.h"

#include "config/map_settings.h"
#include "config/test_mode.h"
#include "l10n/language.h"
#include "packages/map/map_picker_page.h"
#include "theme/qm_theme.h"

#include <QStandardPaths>

QCoro::Task<std::optional<GeoPlace>> pickPropertyLocation(QWidget *context, GeocodeApi *geo,
                                                          std::optional<GeoPlace> start)
{
    const QmColors &qm = QmThemeContext::qm(context);
    MapPickerColors colors;
    colors.accent = qm.violet;
    colors.onAccent = qm.white;
    colors.mapBackground = qm.tint;
    colors.panel = qm.tint;
    colors.surface = qm.surface;
    colors.muted = qm.muted;
    colors.error = qm.danger;

    MapPickerConfig config;
    config.tileUrlTemplate = MapSettings::tileUrl();
    config.appId = QString::fromLatin1(MapSettings::appId);
    config.tilesEnabled = MapSettings::useTiles;
    config.defaultCenter = {36.1898, 5.4108};
    // In test mode `cacheDir` stays empty, so tiles are kept in memory only and nothing is read
    // from or written to disk.
    if (!isTestMode()) {
        config.cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                          QStringLiteral("/map-tiles");
    }

    const QString lang = uiLang(context);
    QString title = QStringLiteral("موقع المنشأة");
    if (lang == QLatin1String("fr"))
        title = QStringLiteral("Emplacement de l'établissement");
    else if (lang == QLatin1String("en"))
        title = QStringLiteral("Property location");
    auto picking = pickLocation(context, colors, std::move(config), geo, std::move(start), title);
    const std::optional<GeoPlace> place = co_await std::move(picking);
    co_return place;
}
