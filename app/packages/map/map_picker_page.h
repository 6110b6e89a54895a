#pragma once

#include "domain/geo_place.h"
#include "l10n/tables/map_picker_strings.h"
#include "packages/map/map_view.h"
#include "ui/kit/dialog_frame.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointF>

#include <optional>

class GeocodeApi;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QWidget;

struct MapPickerConfig
{
    QString tileUrlTemplate;
    QString appId;
    bool tilesEnabled = true;
    tile_math::LatLng defaultCenter{36.1898, 5.4108};
    QString cacheDir; // tiles kept on disk; empty: memory only
};

struct MapPickerColors
{
    QColor accent;
    QColor onAccent;
    QColor mapBackground;
    QColor panel;
    QColor surface;
    QColor muted;
    QColor error;
};

// The device position; this desktop build has no position source and answers none.
QCoro::Task<std::optional<tile_math::LatLng>> currentPosition();

// Full-window page on which the user places a point on the map and confirms its address.
// Accepted with `result()` set when the user confirms inside Algeria; rejected on back.
class MapPickerPage : public DialogFrame
{
    Q_OBJECT
public:
    MapPickerPage(MapPickerColors colors, MapPickerConfig config, GeocodeApi *geo,
                  std::optional<GeoPlace> start, QString title, QWidget *parent = nullptr);

    std::optional<GeoPlace> place() const { return m_place; }
    // The debounce before a reverse lookup after the map stops (tests shorten it).
    void setResolveDelay(int ms) { m_resolveDelay = ms; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onCamera(bool byUser);
    void moveTo(tile_math::LatLng point, std::optional<QString> street, double zoom = 17);
    void resolveSoon(bool immediate = false);
    QCoro::Task<> resolve(int sequence);
    QCoro::Task<> runSearch();
    QCoro::Task<> locate();
    void pickResult(int index);
    void startEditing();
    void confirm();
    void refresh();

    MapPickerColors m_colors;
    MapPickerConfig m_config;
    GeocodeApi *m_geo;
    MapPickerStrings m_text;
    QString m_lang;

    tile_math::LatLng m_center;
    bool m_pinned = false;
    std::optional<QString> m_resolved;
    bool m_resolving = false;
    bool m_searching = false;
    bool m_searched = false;
    bool m_editing = false;
    std::optional<QString> m_message;
    QList<GeoPlace> m_results;
    int m_sequence = 0;
    int m_resolveDelay = 600;
    bool m_selfMove = false;
    std::optional<GeoPlace> m_place;

    QLineEdit *m_search;
    QToolButton *m_go;
    QLabel *m_messageLabel;
    QLabel *m_empty;
    QScrollArea *m_list;
    MapView *m_map;
    QLabel *m_street;
    QLabel *m_streetLabel;
    QToolButton *m_edit;
    QLineEdit *m_address;
    QPushButton *m_confirm;
    QTimer *m_debounce;
};

// Opens the picker over `parent` and gives back the confirmed place, or none when the user leaves.
QCoro::Task<std::optional<GeoPlace>> pickLocation(QWidget *parent, MapPickerColors colors,
                                                  MapPickerConfig config, GeocodeApi *geo,
                                                  std::optional<GeoPlace> start, QString title);
