/*
 * Supplies the French sign-in rows and builds, on first use, the Table that
 * AuthV2Strings::of("fr") indexes. The rows are compile-time data passed to authV2Table(), which
 * converts keys from Latin-1 and texts from UTF-16, keeping row order. A key missing here falls
 * back to the Arabic text, and then to the key itself, so the French screens depend on this table
 * keeping every key the accessors use.
 */
#include "packages/auth/auth_v2_strings.h"

// The sign-in texts in French.
const AuthV2Strings::Table &authV2TableFr()
{
    static constexpr AuthV2Row kRows[] = {
        {"title", u"Confirmez votre numéro par SMS"},
        {"reverseIntro", u"Saisissez votre numéro de téléphone, puis envoyez depuis ce numéro un "
                         u"SMS déjà rédigé pour le confirmer."},
        {"partnerEmergencyNote",
         u"La vérification est suspendue. Vous pouvez vous connecter sans confirmer votre numéro "
         u"et configurer votre compte\u00a0; il sera activé lorsque votre agent ou Quelmar vous "
         u"appellera sur ce numéro et le validera."},
        {"emergencyContinue", u"Continuer sans confirmer"},
        {"staffCodeLink", u"J’ai un code de l’administrateur ou de mon agent"},
        {"staffCodeHelp",
         u"Si vous ne pouvez pas vous connecter (nouveau téléphone, session fermée), contactez "
         u"votre agent ou Quelmar\u00a0: ils vous appellent sur votre numéro et vous dictent un "
         u"code valable 10\u00a0minutes. Ne le communiquez jamais."},
        {"staffCodeLabel", u"Le code (6\u00a0chiffres)"},
        {"staffCodeSubmit", u"Se connecter avec le code"},
        {"testEnvBanner", u"Version de test\u00a0: les données servent uniquement aux essais"},
        {"help", u"Envoyez le SMS déjà rédigé depuis votre téléphone. Nous ne vous envoyons "
                 u"rien\u00a0; c’est un SMS ordinaire, compté dans votre forfait."},
        {"simWarn", u"Envoyez depuis la SIM enregistrée {phone}. Sur un téléphone double SIM, "
                    u"choisissez cette SIM avant l’envoi."},
        {"failover", u"Le réseau de votre numéro est momentanément indisponible de notre "
                     u"côté\u00a0: envoyez donc à ce numéro."},
        {"senderMismatch", u"Votre SMS est arrivé d’un autre numéro. Choisissez la SIM {phone} "
                           u"dans Messages et renvoyez-le."},
        {"wrongReceiver",
         u"Votre SMS est parvenu à un autre numéro. Envoyez-le au numéro affiché ici."},
        {"send", u"Envoyer le SMS"},
        {"scan", u"Sur ordinateur\u00a0: scannez le code avec l’appareil photo de votre téléphone "
                 u"et le SMS s’ouvre déjà rédigé."},
        {"to", u"Au numéro"},
        {"code", u"Code"},
        {"copy", u"Copier"},
        {"copied", u"Copié"},
        {"waiting", u"En attente de votre SMS… la confirmation est automatique."},
        {"expiresIn", u"Expire dans {t}"},
        {"notArrived", u"Le SMS n’est pas arrivé\u00a0? Écrivez un nouveau SMS au numéro ci-dessus "
                       u"avec exactement ce code."},
        {"otherNetwork", u"Mon opérateur est différent\u00a0?"},
        {"pickNetwork", u"Choisissez l’opérateur actuel de votre numéro\u00a0:"},
        {"verified", u"Confirmé ✓"},
        {"expired", u"Le code a expiré."},
        {"locked", u"Trop de tentatives erronées. Patientez un peu, puis réessayez."},
        {"retry", u"Nouveau code"},
        {"back", u"Retour"},
        {"changePhone", u"Changer de numéro de téléphone"},
        {"changePhoneHelp", u"Saisissez votre nouveau numéro, puis confirmez-le. La nouvelle SIM "
                            u"doit être dans votre téléphone."},
        {"currentPhone", u"Votre numéro actuel"},
        {"newPhone", u"Nouveau numéro"},
        {"continueLabel", u"Continuer"},
        {"codeSentTo", u"Nous avons envoyé un code au {phone}"},
        {"codeLabel", u"Code (6\u00a0chiffres)"},
        {"confirmNew", u"Confirmer le nouveau numéro"},
        {"phoneChanged",
         u"Votre numéro est désormais le {phone}. Les autres appareils ont été déconnectés."},
        {"phoneConfirmed",
         u"Votre numéro {phone} est confirmé. Les autres appareils ont été déconnectés."},
        {"signOutOthers", u"Par sécurité\u00a0: après le changement, votre compte est déconnecté "
                          u"de tous vos autres appareils."},
        {"done", u"Terminé"},
        {"confirmNow", u"Confirmer mon numéro maintenant"},
        {"later", u"Plus tard"},
        {"reassignedTitle", u"Ajouter un autre numéro"},
        {"reassignedHelp",
         u"Le titulaire de la SIM a confirmé le numéro avec lequel vous vous êtes inscrit. Ajoutez "
         u"et confirmez votre propre numéro\u00a0; vos commandes et vos points sont conservés."},
        {"partnerConfirmTitle", u"Confirmez votre numéro pour activer votre compte"},
        {"partnerConfirmHelp",
         u"Vous vous êtes inscrit pendant la suspension de la vérification. Votre compte ne sera "
         u"activé qu’après la confirmation de votre numéro par SMS. Vos données sont conservées."},
        {"partnerConfirmWaiting",
         u"La vérification est suspendue pour le moment. Continuez à configurer votre compte et "
         u"confirmez votre numéro dès le retour du service."},
        {"errNetwork", u"Connexion impossible. Vérifiez votre accès à Internet et réessayez."},
        {"errGeneric", u"Un problème est survenu, réessayez."},
        {"err.INVALID_LOGIN_CODE",
         u"Code invalide ou expiré. Demandez-en un nouveau à votre agent ou à l’administrateur."},
        {"err.VERIFICATION_UNAVAILABLE",
         u"La vérification par SMS est indisponible pour le moment, réessayez dans un instant."},
        {"err.VERIFICATION_NOT_FOUND", u"La demande de vérification a pris fin, recommencez."},
        {"err.VERIFICATION_EXPIRED", u"Le code a expiré, demandez-en un nouveau."},
        {"err.OTP_DISABLED", u"La connexion par code SMS est indisponible\u00a0; utilisez la "
                             u"vérification par l’envoi de votre SMS."},
        {"err.GOOGLE_TOKEN_INVALID", u"Impossible de vérifier le compte Google, réessayez."},
        {"err.GOOGLE_TICKET_INVALID", u"La connexion Google a expiré, réessayez."},
        {"err.PHONE_IN_USE", u"Ce numéro est associé à un autre compte."},
        {"err.PHONE_REQUIRED", u"Confirmez d’abord votre numéro de téléphone."},
        {"err.EMERGENCY_INACTIVE",
         u"La vérification est rétablie\u00a0: confirmez votre numéro par SMS."},
        {"err.PHONE_EXISTS_NEEDS_VERIFICATION",
         u"Ce numéro est déjà enregistré\u00a0: connectez-vous depuis votre appareil habituel ou "
         u"attendez le retour de la vérification."},
        {"err.UNVERIFIED_LIMIT", u"Trop de comptes non confirmés depuis cet appareil ou cette "
                                 u"connexion. Attendez le retour de la vérification."},
        {"err.PHONE_CONFIRM_REQUIRED",
         u"Confirmez votre numéro par SMS avant votre prochaine commande."},
        {"err.PHONE_REASSIGNED",
         u"Le titulaire de la SIM a confirmé votre numéro sur un autre compte. Ajoutez un autre "
         u"numéro\u00a0; vos commandes et vos points sont conservés."},
        {"err.UNVERIFIED_ACTIVE_LIMIT",
         u"Numéro non confirmé\u00a0: une seule commande en cours, jusqu’à ce qu’elle se termine "
         u"ou que vous confirmiez votre numéro."},
        {"err.UNVERIFIED_CASH_CAP",
         u"Numéro non confirmé\u00a0: le paiement en espèces est plafonné par commande. Réduisez "
         u"la commande ou payez avec votre portefeuille."},
        {"err.SIM_VERIFICATION_REQUIRED", u"Cette action demande que votre numéro soit confirmé "
                                          u"par un SMS envoyé depuis votre SIM."},
        {"pcErr.INVALID_PHONE", u"Numéro de téléphone invalide."},
        {"pcErr.OTP_INVALID", u"Code erroné ou expiré."},
        {"pcErr.OTP_TOO_SOON", u"Patientez un peu avant de demander un nouveau code."},
        {"pcErr.OTP_TOO_MANY", u"Trop de demandes, réessayez plus tard."},
        {"pcErr.OTP_LOCKED", u"Trop de tentatives erronées. Réessayez plus tard."},
        {"pcErr.FEATURE_DISABLED", u"Ce service n’est pas activé pour le moment."},
    };
    // Built once, on the first call, with thread-safe static initialisation. kRows binds to the
    // std::span parameter directly because its size is fixed at compile time. Any change to these
    // rows takes effect only in a new build, since nothing here reloads the table while the
    // program runs.
    static const AuthV2Strings::Table table = authV2Table(kRows);
    // The reference stays valid after this function returns, which AuthV2Strings relies on by
    // keeping only a pointer to it.
    return table;
}
