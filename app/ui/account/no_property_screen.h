#pragma once

#include "domain/geo_place.h"
#include "domain/property_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ErrorLine;
class PageFrame;
class AuthController;
class BidiText;
class BusyButton;
class GeocodeApi;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StayController;
class WriteOnce;

// What a partner without an active property sees: registration of a property for review, the
// status of those awaiting review, and sign-out; while the server has not told which properties
// the partner has, only why and Retry.
class NoPropertyScreen : public QWidget
{
    Q_OBJECT
public:
    // Opens the map to pick the property's place; none when the partner leaves it.
    using PickLocation = std::function<QCoro::Task<std::optional<GeoPlace>>(
        QWidget *context, GeocodeApi *geo, std::optional<GeoPlace> start)>;

    NoPropertyScreen(StayController *stay, AuthController *auth, QWidget *parent = nullptr);

    // Another map picker than the real one (tests).
    void setPicker(PickLocation picker) { m_picker = std::move(picker); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm(QWidget *form);
    void fillWilayas();
    void retranslate();
    void refresh();
    void rebuildCards();
    QWidget *statusCard(const PropertyRef &property, QWidget *parent);
    QString failureText(const std::exception_ptr &failure) const;
    QString language() const;

    void submit();
    QCoro::Task<> registerSteps(QString name, QString wilaya, GeoPlace place);
    QCoro::Task<> locationSteps(PropertyRef property, GeoPlace place);
    void registered();
    QCoro::Task<> pick();

    StayController *m_stay;
    AuthController *m_auth;
    PickLocation m_picker;

    std::optional<QString> m_wilaya;
    std::optional<GeoPlace> m_place;
    bool m_addingAnother = false;
    bool m_formShown = false;
    std::optional<QString> m_error;
    // Created, but its place was not saved: a new attempt saves only the place.
    std::optional<PropertyRef> m_unplaced;

    PageFrame *m_page;
    QWidget *m_offline;
    BidiText *m_offlineText;
    BidiText *m_refusedUrl;
    QPushButton *m_retry;
    QWidget *m_form;
    BidiText *m_title;
    BidiText *m_intro;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_wilayaLabel;
    QComboBox *m_wilayaBox;
    BidiText *m_locationHeading;
    QLabel *m_placeGlyph;
    BidiText *m_placeText;
    QLabel *m_placeChange;
    ErrorLine *m_errorLine;
    BusyButton *m_submit;
    QPushButton *m_cancel;
    QWidget *m_cards;
    QVBoxLayout *m_cardsLayout;
    QPushButton *m_another;
    QPushButton *m_logout;
    // The form's one key for its property: sent again after an unknown outcome, it is the same
    // registration for the server.
    std::shared_ptr<WriteOnce> m_registerWrite;
};
