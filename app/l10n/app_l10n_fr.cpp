#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

QString AppL10nFr::appTitle() const
{
    return QStringLiteral("QUELMAR Stay");
}

QString AppL10nFr::language() const
{
    return QStringLiteral("Langue");
}

QString AppL10nFr::pickMinNights(qint64 nights) const
{
    const QString phrase = pluralPick(localeName(), nights,
                                      {.one = QStringLiteral("1 nuit"),
                                       .other = QStringLiteral("{n} nuits")});
    return QStringLiteral("Séjour minimum pour cette unité : ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nFr::bookingStatusNames() const
{
    static const StatusNames names{
        QStringLiteral("En attente"), QStringLiteral("Confirmée"), QStringLiteral("Refusée"),
        QStringLiteral("Expirée"),    QStringLiteral("Annulée"),   QStringLiteral("Sur place"),
        QStringLiteral("Terminée"),   QStringLiteral("Absent"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nFr::errorMessages() const
{
    static const ErrorTable table{
        {u"NETWORK"_qs, u"Impossible de joindre le serveur. Vérifiez qu'il est démarré."_qs},
        {u"UNIT_EXISTS"_qs, u"Une unité porte déjà ce nom."_qs},
        {u"UNIT_HAS_BOOKINGS"_qs, u"Des réservations confirmées sont à venir."_qs},
        {u"INVALID_HOUSEKEEPING"_qs, u"Trop de chambres sales / en ménage."_qs},
        {u"VALIDATION"_qs, u"Vérifiez les champs."_qs},
        {u"REQUEST_EXPIRED"_qs, u"Le délai de réponse est dépassé."_qs},
        {u"NOT_AVAILABLE"_qs, u"L'unité n'est plus disponible."_qs},
        {u"BLOCK_CONFLICT"_qs, u"Blocage impossible sur une réservation confirmée."_qs},
        {u"TOO_EARLY"_qs, u"Impossible avant le jour d'arrivée."_qs},
        {u"TOO_MANY_GUESTS"_qs, u"Le nombre d'invités dépasse la capacité de l'unité."_qs},
        {u"MIN_NIGHTS"_qs, u"La durée est inférieure au minimum de nuits de cette unité."_qs},
        {u"INVALID_STAY"_qs, u"Dates invalides (départ après l'arrivée, un mois maximum)."_qs},
        {u"STAY_TOO_LONG"_qs,
         u"Séjour de 29 nuits maximum. Pour la location au mois, utilisez Lodmira."_qs},
        {u"BLOCKED_DATES"_qs,
         u"Ces dates sont bloquées par le propriétaire (maintenance ou fermeture)."_qs},
        {u"INVALID_DISCOUNT"_qs, u"Remise invalide : elle ne dépasse pas le prix du séjour et ne "
                                 u"rend pas la réservation gratuite."_qs},
        {u"PRESENT_NOT_TODAY"_qs, u"Un client présent arrive aujourd'hui : mettez la date "
                                  u"d'arrivée à aujourd'hui ou choisissez « Client absent »."_qs},
        {u"PAY_PLAN_REQUIRES_PRESENT"_qs,
         u"Le paiement à l'enregistrement concerne uniquement le client présent."_qs},
        {u"INVALID_DEPARTURE"_qs, u"La date de départ doit se situer après la première nuit et "
                                  u"avant la fin de la réservation."_qs},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_qs,
         u"Le départ anticipé concerne uniquement les réservations de la réception."_qs},
        {u"WAIVE_REASON_REQUIRED"_qs, u"Indiquez le motif (3 caractères minimum)."_qs},
        {u"WAIVER_FORBIDDEN"_qs, u"Seuls le propriétaire ou le gérant peuvent annuler la pénalité."_qs},
        {u"NOTHING_TO_WAIVE"_qs, u"Aucune pénalité à annuler pour ce départ."_qs},
        {u"INVALID_STATE"_qs, u"Action impossible dans cet état."_qs},
    };
    return table;
}

QString AppL10nFr::errorUnexpected() const
{
    return QStringLiteral("Une erreur inattendue est survenue.");
}
