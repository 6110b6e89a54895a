/*
 * Builds the map tile address template from the configured API address, with trailing slashes
 * dropped.
 */
#include "config/map_settings.h"

#include "config/env.h"

QString MapSettings::tileUrl()
{
    QString base = Env::apiUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String("/map-tiles/{z}/{x}/{y}.png");
}
