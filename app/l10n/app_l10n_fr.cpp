/*
 * French implementation of the AppL10n interface. It returns fixed strings for the title, the
 * language label and the fallback error text, and it builds a minimum-stay sentence with plural
 * handling. The status names and the error-code messages are function-local static tables, built
 * on the first call and returned by reference. pickMinNights passes localeName(), "fr", to
 * pluralPick, so the French plural rules decide which phrase is used.
 */
#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

using namespace Qt::StringLiterals;

QString AppL10nFr::appTitle() const
{
    return QStringLiteral("QUELMAR Stay");
}

QString AppL10nFr::languageLabel() const
{
    return QStringLiteral("Langue");
}

QString AppL10nFr::pickMinNights(qint64 nights) const
{
    // An exact 1 uses the "one" phrase directly. Other counts go through the French rules, and any
    // category without its own phrase falls to "{n} nuits". For example, 3 gives "Séjour minimum
    // pour cette unité : 3 nuits.".
    const QString phrase =
        pluralPick(localeName(), nights,
                   {.one = QStringLiteral("1 nuit"), .other = QStringLiteral("{n} nuits")});
    return QStringLiteral("Séjour minimum pour cette unité : ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nFr::bookingStatusNames() const
{
    // A function-local static is built once and lives until the program exits, so the returned
    // reference stays valid. The initialisation is positional: each string fills the next
    // StatusNames slot, so the order must follow the order StatusNames declares.
    static const StatusNames names{
        QStringLiteral("En attente"), QStringLiteral("Confirmée"), QStringLiteral("Refusée"),
        QStringLiteral("Expirée"),    QStringLiteral("Annulée"),   QStringLiteral("Sur place"),
        QStringLiteral("Terminée"),   QStringLiteral("Absent"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nFr::errorMessages() const
{
    // The table is built once on first use. Its keys are error code strings, and each maps to the
    // French text shown for that code.
    static const ErrorTable table{
        {u"NETWORK"_s, u"Impossible de joindre le serveur. Vérifiez qu'il est démarré."_s},
        {u"UNIT_EXISTS"_s, u"Une unité porte déjà ce nom."_s},
        {u"UNIT_HAS_BOOKINGS"_s, u"Des réservations confirmées sont à venir."_s},
        {u"INVALID_HOUSEKEEPING"_s, u"Trop de chambres sales / en ménage."_s},
        {u"VALIDATION"_s, u"Vérifiez les champs."_s},
        {u"REQUEST_EXPIRED"_s, u"Le délai de réponse est dépassé."_s},
        {u"NOT_AVAILABLE"_s, u"L'unité n'est plus disponible."_s},
        {u"BLOCK_CONFLICT"_s, u"Blocage impossible sur une réservation confirmée."_s},
        {u"TOO_EARLY"_s, u"Impossible avant le jour d'arrivée."_s},
        {u"TOO_MANY_GUESTS"_s, u"Le nombre d'invités dépasse la capacité de l'unité."_s},
        {u"MIN_NIGHTS"_s, u"La durée est inférieure au minimum de nuits de cette unité."_s},
        {u"INVALID_STAY"_s, u"Dates invalides (départ après l'arrivée, un mois maximum)."_s},
        {u"STAY_TOO_LONG"_s,
         u"Séjour de 29 nuits maximum. Pour la location au mois, utilisez Lodmira."_s},
        {u"BLOCKED_DATES"_s,
         u"Ces dates sont bloquées par le propriétaire (maintenance ou fermeture)."_s},
        {u"INVALID_DISCOUNT"_s, u"Remise invalide : elle ne dépasse pas le prix du séjour et ne "
                                u"rend pas la réservation gratuite."_s},
        {u"PRESENT_NOT_TODAY"_s, u"Un client présent arrive aujourd'hui : mettez la date "
                                 u"d'arrivée à aujourd'hui ou choisissez « Client absent »."_s},
        {u"PAY_PLAN_REQUIRES_PRESENT"_s,
         u"Le paiement à l'enregistrement concerne uniquement le client présent."_s},
        {u"INVALID_DEPARTURE"_s, u"La date de départ doit se situer après la première nuit et "
                                 u"avant la fin de la réservation."_s},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_s,
         u"Le départ anticipé concerne uniquement les réservations de la réception."_s},
        {u"WAIVE_REASON_REQUIRED"_s, u"Indiquez le motif (3 caractères minimum)."_s},
        {u"WAIVER_FORBIDDEN"_s,
         u"Seuls le propriétaire ou le gérant peuvent annuler la pénalité."_s},
        {u"NOTHING_TO_WAIVE"_s, u"Aucune pénalité à annuler pour ce départ."_s},
        {u"INVALID_STATE"_s, u"Action impossible dans cet état."_s},
    };
    return table;
}

// Plain text with no code or value in it, so it reads the same wherever it is shown.
QString AppL10nFr::errorUnexpected() const
{
    return QStringLiteral("Une erreur inattendue est survenue.");
}
