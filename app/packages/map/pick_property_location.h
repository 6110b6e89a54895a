#pragma once

#include "domain/geo_place.h"

#include <QCoro/QCoroTask>

#include <optional>

class GeocodeApi;
class QWidget;

// The property's place on the map, picked by the partner; none when they leave the picker.
QCoro::Task<std::optional<GeoPlace>> pickPropertyLocation(QWidget *context, GeocodeApi *geo,
                                                          std::optional<GeoPlace> start);
