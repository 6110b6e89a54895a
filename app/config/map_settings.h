#pragma once

#include <QString>

// Where the map picker takes its tiles from. The marketplace relays them, so the user's own
// token never travels with a tile request.
class MapSettings
{
public:
    // The configured server address followed by the tile path, with {z}, {x} and {y} to fill.
    static QString tileUrl();
    static constexpr bool useTiles = true;
    // Names the application in every tile request (sent as its User-Agent).
    static constexpr char appId[] = "dz.quelmar.stay";
};
