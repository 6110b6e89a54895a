/*
 * Looks up the operations screens' texts by key in one constant table that holds an Arabic, a
 * French and an English text per key, then fills their "{name}" placeholders with the caller's
 * values. A hash from key to row is built from the table on the first lookup and reused for the
 * rest of the run, so no setup call is needed before any method. `of` and `forLanguage` make an
 * instance bound to a language code; its call operator picks that code's column of the matching
 * row and substitutes the values. `has` answers through the same hash, while `keys` walks the
 * table directly and returns the keys in table order.
 */
#include "ui/ops/ops_strings.h"

#include "l10n/language.h"

#include <QHash>
#include <QWidget>

namespace {

// One table entry: a key and its three texts. Every pointer refers to a string literal in the
// constant table, so rows and the pointers the hash keeps to them stay valid for the whole
// program, and nothing here is ever freed.
struct Row
{
    // The lookup key, read with `QString::fromLatin1`, so it must hold only single-byte
    // characters; all keys in the table are plain ASCII such as "pay_m_CASH" or "ic_pf_AIRBNB".
    const char *key;
    // The Arabic text, a null-terminated UTF-16 literal. It is also the text for any language code
    // other than "fr" and "en", including an empty code.
    const char16_t *ar;
    // The French text, chosen only when the language code is exactly "fr".
    const char16_t *fr;
    // The English text, chosen only when the language code is exactly "en".
    const char16_t *en;
};

// In table order. No text carries isolate marks: callers wrap what they insert.
constexpr Row kRows[] = {
    // Guest phone notices.
    {"gp_unlocked_until", u"فُتح لك هاتف الضيف حتى {time}",
     u"Téléphone du client ouvert pour vous jusqu'à {time}",
     u"Guest phone opened for you until {time}"},
    {"gp_unlocked_booking", u"الحجز {n} · {name}", u"Réservation {n} · {name}",
     u"Booking {n} · {name}"},
    {"gp_unlocked_note", u"فتحته الإدارة لحالة طارئة، ويُخفى من جديد تلقائياً.",
     u"Ouvert par l'administration pour une urgence ; masqué de nouveau automatiquement.",
     u"Opened by the admin for an emergency; hidden again automatically."},
    {"gp_hidden_hint", u"يُخفى الرقم بعد 24 ساعة من المغادرة. لأمر طارئ اطلب من إدارة Quelmar.",
     u"Le numéro est masqué 24 h après le départ. En cas d’urgence, demandez à l’administration "
     u"Quelmar.",
     u"The number is hidden 24 h after departure. For an emergency, ask Quelmar admin."},
    // Plain words.
    {"save", u"حفظ", u"Enregistrer", u"Save"},
    {"cancel", u"إلغاء", u"Annuler", u"Cancel"},
    {"add", u"إضافة", u"Ajouter", u"Add"},
    {"delete", u"حذف", u"Supprimer", u"Delete"},
    {"close", u"إغلاق", u"Fermer", u"Close"},
    {"confirm", u"تأكيد", u"Confirmer", u"Confirm"},
    {"apply", u"تطبيق", u"Appliquer", u"Apply"},
    {"copy", u"نسخ", u"Copier", u"Copy"},
    {"copied", u"تم النسخ", u"Copié", u"Copied"},
    {"saved", u"تم الحفظ", u"Enregistré", u"Saved"},
    {"retry", u"أعد المحاولة", u"Réessayer", u"Retry"},
    {"load_error", u"تعذّر التحميل", u"Chargement impossible", u"Could not load"},
    {"amount_dzd", u"المبلغ (دج)", u"Montant (DA)", u"Amount (DZD)"},
    {"note", u"ملاحظة", u"Note", u"Note"},
    {"optional", u"اختياري", u"optionnel", u"optional"},
    {"name", u"الاسم", u"Nom", u"Name"},
    {"phone", u"الهاتف", u"Téléphone", u"Phone"},
    {"date", u"التاريخ", u"Date", u"Date"},
    {"from", u"من", u"Du", u"From"},
    {"to", u"إلى", u"Au", u"To"},
    {"unit", u"الوحدة", u"Unité", u"Unit"},
    {"nights_n", u"{n} ليالٍ", u"{n} nuits", u"{n} nights"},
    {"quick_actions", u"إجراءات سريعة", u"Actions rapides", u"Quick actions"},
    {"alerts", u"تنبيهات", u"Alertes", u"Alerts"},
    {"in_house", u"المقيمون الآن", u"En séjour actuellement", u"In house now"},
    {"in_house_none", u"لا ضيوف مقيمين", u"Aucun client en séjour", u"No guests in house"},
    {"today_received", u"المقبوض اليوم", u"Encaissé aujourd'hui", u"Received today"},
    {"owner_cancels", u"حجوزات مؤكدة ألغيتها", u"Réservations confirmées que vous avez annulées",
     u"Confirmed bookings you cancelled"},
    {"owner_cancels_line",
     u"المجموع {total} · آخر 30 يوماً {last30}. لا غرامة، لكن الإدارة تُنبَّه عند كل إلغاء.",
     u"Total {total} · 30 derniers jours {last30}. Pas d'amende, mais la direction est alertée "
     u"à chaque annulation.",
     u"Total {total} · last 30 days {last30}. No fine, but management is alerted on every "
     u"cancellation."},
    // Failures.
    {"err_validation", u"راجع الحقول المطلوبة", u"Vérifiez les champs",
     u"Check the required fields"},
    {"err_forbidden", u"ليست لديك صلاحية لهذا العمل", u"Action non autorisée",
     u"You are not allowed to do this"},
    {"err_conflict", u"لا يمكن تنفيذ ذلك بحالة الحجز أو التوفر الحالية",
     u"Impossible dans l'état actuel", u"Not possible in the current state"},
    {"err_generic", u"حدث خطأ، حاول مجدداً", u"Une erreur est survenue", u"Something went wrong"},
    {"err_overpaid", u"المبلغ أكبر من المتبقي على الحجز", u"Montant supérieur au solde",
     u"Amount exceeds the balance"},
    {"err_not_available", u"الوحدة غير متاحة في هذه التواريخ", u"Unité indisponible à ces dates",
     u"The unit is not available on these dates"},
    // Staff roles.
    {"role_OWNER", u"المالك", u"Propriétaire", u"Owner"},
    {"role_MANAGER", u"المدير", u"Gérant", u"Manager"},
    {"role_RECEPTION", u"الاستقبال", u"Réception", u"Reception"},
    {"role_HOUSEKEEPING", u"خدمة الغرف", u"Ménage", u"Housekeeping"},
    // Page titles and navigation.
    {"nav_rooms", u"الغرف والمهام", u"Chambres et tâches", u"Rooms & tasks"},
    {"nav_timeline", u"المخطط الزمني", u"Planning", u"Timeline"},
    {"nav_audit", u"تدقيق نهاية اليوم", u"Clôture de la journée", u"End-of-day audit"},
    {"nav_expenses", u"المصاريف", u"Dépenses", u"Expenses"},
    {"nav_guests", u"الضيوف", u"Clients", u"Guests"},
    {"nav_reviews", u"التقييمات", u"Avis", u"Reviews"},
    {"nav_invoices", u"الفواتير", u"Factures", u"Invoices"},
    {"nav_channels", u"القنوات (iCal)", u"Canaux (iCal)", u"Channels (iCal)"},
    {"nav_staff", u"الموظفون", u"Personnel", u"Staff"},
    {"nav_pricing", u"التسعير الذكي", u"Tarification intelligente", u"Smart pricing"},
    {"nav_reports_title", u"التقارير", u"Rapports", u"Reports"},
    {"nav_reports_daily", u"الإيراد اليومي", u"Revenu quotidien", u"Daily revenue"},
    {"nav_register", u"سجل النزلاء", u"Registre des voyageurs", u"Guest register"},
    {"nav_portfolio", u"كل مؤسساتي", u"Tous mes établissements", u"All my properties"},
    {"nav_inbox", u"رسائل الضيوف", u"Messages des clients", u"Guest messages"},
    // Today extras.
    {"qa_walkin", u"ضيف بلا حجز", u"Client sans réservation", u"Walk-in guest"},
    {"qa_expense", u"إضافة مصروف", u"Ajouter une dépense", u"Add expense"},
    {"al_none", u"لا تنبيهات الآن", u"Aucune alerte pour le moment", u"No alerts right now"},
    {"al_unread", u"{n} رسائل ضيوف غير مقروءة", u"{n} messages clients non lus",
     u"{n} unread guest messages"},
    {"al_dirty", u"{n} غرف متسخة بانتظار التنظيف", u"{n} chambres sales en attente",
     u"{n} dirty rooms waiting"},
    {"al_issues", u"{n} أعطال مفتوحة", u"{n} pannes en cours", u"{n} open maintenance issues"},
    {"al_overstay", u"{n} ضيوف تجاوزوا موعد المغادرة", u"{n} clients ont dépassé le départ",
     u"{n} guests past check-out"},
    // Walk-in dialog.
    {"wi_title", u"ضيف بلا حجز مسبق", u"Client sans réservation", u"Walk-in guest"},
    {"wi_hint", u"ضيف حاضر الآن: حجز من اليوم إلى الغد.",
     u"Client présent : réservation d'aujourd'hui à demain.",
     u"Guest at the desk now: booked from today to tomorrow."},
    {"wi_nights", u"عدد الليالي", u"Nuits", u"Nights"},
    {"wi_guests", u"عدد الضيوف", u"Voyageurs", u"Guests"},
    {"wi_total", u"المجموع (دج)", u"Total (DA)", u"Total (DZD)"},
    {"wi_submit", u"تسجيل الدخول الآن", u"Enregistrer l'arrivée", u"Check in now"},
    {"wi_done", u"سُجّل دخول الضيف", u"Arrivée enregistrée", u"Guest checked in"},
    // End-of-day audit.
    {"na_title", u"تدقيق نهاية اليوم", u"Clôture de la journée", u"End-of-day audit"},
    {"na_closed", u"أغلق {n} هذا اليوم", u"Journée clôturée par {n}",
     u"This day was closed by {n}"},
    {"na_occupancy", u"نسبة الإشغال", u"Occupation", u"Occupancy"},
    {"na_revenue", u"إيراد الليلة", u"Revenu de la nuit", u"Night revenue"},
    {"na_cash", u"النقد المقبوض اليوم", u"Espèces encaissées aujourd'hui", u"Cash received today"},
    {"na_pending", u"طلبات بلا رد", u"Demandes sans réponse", u"Unanswered requests"},
    {"na_dirty", u"غرف متسخة", u"Chambres sales", u"Dirty rooms"},
    {"na_issues", u"أعطال مفتوحة", u"Maintenance en cours", u"Open maintenance"},
    {"na_no_registry", u"مقيمون دون تسجيل في سجل النزلاء", u"En séjour sans registre des voyageurs",
     u"In-house without guest register"},
    {"na_arrivals", u"وصول لم يُسجَّل دخوله", u"Arrivées non enregistrées",
     u"Arrivals not checked in"},
    {"na_overstays", u"تجاوزوا موعد المغادرة", u"Départ dépassé", u"Past check-out"},
    {"na_unpaid", u"مغادرون لم يسددوا", u"Départs impayés", u"Unpaid departures"},
    {"na_clear", u"لا شيء معلّق", u"Rien en attente", u"Nothing pending"},
    {"na_note", u"ملاحظة الإغلاق", u"Note de clôture", u"Closing note"},
    {"na_close", u"إغلاق اليوم", u"Clôturer la journée", u"Close the day"},
    {"na_closed_ok", u"أُغلق اليوم", u"Journée clôturée", u"Day closed"},
    // Booking file.
    {"bf_open", u"ملف الحجز", u"Dossier de réservation", u"Booking file"},
    {"bf_payments", u"المدفوعات", u"Paiements", u"Payments"},
    {"bf_guests", u"النزلاء", u"Voyageurs", u"Guests"},
    {"bf_invoice", u"الفاتورة", u"Facture", u"Invoice"},
    {"bf_messages", u"الرسائل", u"Messages", u"Messages"},
    {"bf_edit", u"تعديل", u"Modifier", u"Edit"},
    // Payments.
    {"pay_total", u"مجموع الحجز", u"Total de la réservation", u"Booking total"},
    {"pay_deposit", u"عربون المنصة", u"Acompte plateforme", u"Platform deposit"},
    {"pay_received", u"المقبوض من الضيف", u"Reçu du client", u"Received from guest"},
    {"pay_due", u"المتبقي", u"Solde dû", u"Balance due"},
    {"pay_add", u"تسجيل دفعة", u"Enregistrer un paiement", u"Record a payment"},
    {"pay_refund", u"استرداد", u"Remboursement", u"Refund"},
    {"pay_method", u"الطريقة", u"Mode", u"Method"},
    {"pay_m_CASH", u"نقداً", u"Espèces", u"Cash"},
    {"pay_m_CARD_ON_SITE", u"بطاقة في المكان", u"Carte sur place", u"Card on site"},
    {"pay_m_TRANSFER", u"تحويل", u"Virement", u"Transfer"},
    {"pay_m_OTHER", u"أخرى", u"Autre", u"Other"},
    {"pay_none", u"لا مدفوعات بعد", u"Aucun paiement pour l'instant", u"No payments yet"},
    // Guest register.
    {"gu_title", u"سجل النزلاء", u"Registre des voyageurs", u"Guest register"},
    {"gu_privacy", u"تُحفظ الهويات مشفّرة وتُعرض مقنّعة؛ العرض الكامل للمالك أو المدير فقط ويُسجَّل.",
     u"Les pièces d'identité sont chiffrées et affichées masquées ; l'affichage complet est "
     u"réservé au propriétaire ou au gérant et il est journalisé.",
     u"IDs are stored encrypted and shown masked; full view is for owner/manager only and is "
     u"logged."},
    {"gu_expected", u"سُجّل {n} من {m} نزلاء", u"{n} voyageurs enregistrés sur {m}",
     u"{n} of {m} guests registered"},
    {"err_guest_duplicate", u"هذا النزيل مسجّل في الحجز من قبل",
     u"Ce voyageur est déjà enregistré dans la réservation",
     u"This guest is already registered on the booking"},
    {"gu_add", u"إضافة نزيل", u"Ajouter un voyageur", u"Add a guest"},
    {"gu_full_name", u"الاسم الكامل", u"Nom complet", u"Full name"},
    {"gu_birth", u"تاريخ الميلاد", u"Date de naissance", u"Date of birth"},
    {"gu_birth_hint", u"YYYY-MM-DD", u"AAAA-MM-JJ", u"YYYY-MM-DD"},
    {"gu_nationality", u"الجنسية", u"Nationalité", u"Nationality"},
    {"gu_id_type", u"نوع الوثيقة", u"Type de pièce", u"ID type"},
    {"gu_id_number", u"رقم الوثيقة", u"Numéro de pièce", u"ID number"},
    {"gu_reveal", u"إظهار الأرقام", u"Afficher les numéros", u"Reveal numbers"},
    {"id_NATIONAL_ID", u"بطاقة التعريف الوطنية", u"Carte d'identité nationale", u"National ID"},
    {"id_PASSPORT", u"جواز السفر", u"Passeport", u"Passport"},
    {"id_DRIVING_LICENSE", u"رخصة السياقة", u"Permis de conduire", u"Driving licence"},
    {"id_RESIDENCE_PERMIT", u"بطاقة الإقامة", u"Titre de séjour", u"Residence permit"},
    // Invoice.
    {"inv_issue", u"إصدار الفاتورة", u"Émettre la facture", u"Issue invoice"},
    {"inv_print", u"طباعة / حفظ PDF", u"Imprimer / enregistrer en PDF", u"Print / save PDF"},
    {"inv_number", u"فاتورة {c}", u"Facture {c}", u"Invoice {c}"},
    {"inv_stay", u"الإقامة", u"Séjour", u"Stay"},
    {"inv_total", u"المجموع", u"Total", u"Total"},
    {"inv_paid", u"المدفوع", u"Payé", u"Paid"},
    {"inv_due", u"المتبقي", u"Solde", u"Balance"},
    {"inv_tax", u"ضريبة الإقامة (تُحصَّل في المكان، غير مشمولة في المجموع)",
     u"Taxe de séjour (perçue sur place, hors total)",
     u"Tourist tax (collected on site, not in total)"},
    {"inv_none", u"لا فاتورة بعد", u"Pas encore de facture", u"No invoice yet"},
    // Guest messages.
    {"ms_hint", u"اكتب إلى الضيف", u"Écrire au client", u"Write to the guest"},
    {"ms_send", u"إرسال", u"Envoyer", u"Send"},
    {"ms_templates", u"ردود سريعة", u"Réponses rapides", u"Quick replies"},
    {"ms_none", u"لا رسائل بعد", u"Aucun message pour l'instant", u"No messages yet"},
    {"ms_no_account", u"الضيف بلا حجز مسبق ليس له حساب في التطبيق، فلا مراسلة معه.",
     u"Le client sans réservation n'a pas de compte dans l'application : pas de messagerie.",
     u"Walk-in guest has no app account, so no messaging."},
    {"ms_template_title", u"عنوان القالب", u"Titre du modèle", u"Template title"},
    {"ms_template_body", u"نص القالب", u"Texte du modèle", u"Template text"},
    {"ms_vars_hint", u"المتغيرات: {guest} {unit} {property} {checkin} {checkout} {nights} {number}",
     u"Variables : {guest} {unit} {property} {checkin} {checkout} {nights} {number}",
     u"Variables: {guest} {unit} {property} {checkin} {checkout} {nights} {number}"},
    // Booking changes.
    {"ed_hint",
     u"حجز الزبون: يُمدَّد أو يُقصَّر أو تُبدَّل وحدته. وصوله لا يُنقل (يلغيه الزبون ويحجز "
     u"من جديد).",
     u"Réservation client : prolonger, raccourcir ou changer d'unité. L'arrivée ne peut pas être "
     u"déplacée.",
     u"Guest booking: extend, shorten or change unit. Arrival cannot move."},
    {"ed_checkin", u"الوصول", u"Arrivée", u"Check-in"},
    {"ed_checkout", u"المغادرة", u"Départ", u"Check-out"},
    {"ed_total", u"المجموع الجديد (دج)", u"Nouveau total (DA)", u"New total (DZD)"},
    {"ed_internal", u"ملاحظة داخلية (لا يراها الضيف)", u"Note interne (invisible pour le client)",
     u"Internal note (not visible to guest)"},
    // Smart pricing.
    {"pr_base", u"السعر الأساسي لليلة", u"Prix de base par nuit", u"Base price per night"},
    {"pr_rules", u"قواعد السعر", u"Règles de prix", u"Price rules"},
    {"pr_rules_hint", u"الأولوية: تاريخ خاص، ثم موسم، ثم نهاية الأسبوع.",
     u"Priorité : date spéciale, saison, week-end.", u"Priority: special date, season, weekend."},
    {"pr_none", u"لا قواعد: السعر الأساسي لكل ليلة", u"Aucune règle : prix de base chaque nuit",
     u"No rules: base price for every night"},
    {"pr_add_weekend", u"سعر نهاية الأسبوع", u"Prix du week-end", u"Weekend price"},
    {"pr_add_season", u"موسم", u"Saison", u"Season"},
    {"pr_add_special", u"تاريخ خاص", u"Date spéciale", u"Special date"},
    {"pr_k_WEEKEND", u"نهاية الأسبوع", u"Week-end", u"Weekend"},
    {"pr_k_SEASON", u"موسم", u"Saison", u"Season"},
    {"pr_k_SPECIAL", u"تاريخ خاص", u"Date spéciale", u"Special date"},
    {"pr_price", u"سعر الليلة (دج)", u"Prix par nuit (DA)", u"Price per night (DZD)"},
    {"pr_min_nights", u"الحد الأدنى لليالي", u"Nuits minimum", u"Minimum nights"},
    {"pr_label", u"التسمية (اختياري)", u"Libellé (optionnel)", u"Label (optional)"},
    {"pr_weekdays", u"الأيام", u"Jours", u"Days"},
    {"pr_discounts", u"التخفيضات والإضافات", u"Remises et suppléments", u"Discounts and extras"},
    {"pr_weekly", u"تخفيض الإقامة من 7 ليالٍ فأكثر %", u"Remise séjour de 7 nuits et plus %",
     u"Discount for stays of 7+ nights %"},
    {"pr_base_guests", u"عدد الضيوف المشمولين في السعر", u"Voyageurs inclus dans le prix",
     u"Guests included in price"},
    {"pr_extra_fee", u"رسم الضيف الإضافي (دج/ليلة)", u"Supplément par voyageur (DA/nuit)",
     u"Extra guest fee (DZD/night)"},
    {"pr_tax", u"ضريبة الإقامة (دج/ضيف/ليلة)", u"Taxe de séjour (DA/voyageur/nuit)",
     u"Tourist tax (DZD/guest/night)"},
    {"pr_tax_note", u"تُعرض على الضيف وتحصّلها أنت، وليست في المجموع ولا في العمولة.",
     u"Affichée au client, perçue par vous, hors total et hors commission.",
     u"Shown to the guest, collected by you, not in total or commission."},
    {"pr_calendar", u"تقويم الأسعار", u"Calendrier des prix", u"Price calendar"},
    {"pr_drag_hint", u"اسحب على الأيام لتحديد سعر للفترة كلها.",
     u"Faites glisser sur les jours pour fixer un prix sur toute la période.",
     u"Drag across days to set a price for the whole range."},
    {"pr_set_range", u"تحديد سعر لهذه الأيام", u"Fixer le prix de ces jours",
     u"Set a price for these days"},
    {"pr_range_label", u"من {a} إلى {b}", u"Du {a} au {b}", u"From {a} to {b}"},
    // Occupancy timeline and its legend.
    {"tl_hint", u"اسحب على صف وحدة لحجب أيام.",
     u"Faites glisser sur la ligne d'une unité pour bloquer des jours.",
     u"Drag on a unit row to block days."},
    {"tl_block", u"حجب الأيام المحددة", u"Bloquer les jours choisis", u"Block selected days"},
    {"tl_reason", u"السبب (اختياري)", u"Motif (optionnel)", u"Reason (optional)"},
    {"lg_REQUESTED", u"طلب", u"Demande", u"Request"},
    {"lg_CONFIRMED", u"مؤكد", u"Confirmée", u"Confirmed"},
    {"lg_CHECKED_IN", u"مقيم", u"En séjour", u"In house"},
    {"lg_COMPLETED", u"منتهٍ", u"Terminée", u"Completed"},
    {"lg_BLOCKED", u"محجوب", u"Bloqué", u"Blocked"},
    {"lg_ICAL", u"منصة أخرى", u"Autre plateforme", u"Other platform"},
    // Channels.
    {"ch_export", u"رابط التصدير الخاص بك (الصقه في المنصات الأخرى)",
     u"Votre lien d'export (à coller dans les autres plateformes)",
     u"Your export link (paste into other platforms)"},
    {"ch_export_hint", u"يحتوي تواريخك المحجوزة دون أسماء الضيوف. رابط سري: غيّره إن تسرّب.",
     u"Contient vos dates réservées sans le nom des clients. Lien secret : changez-le s'il fuite.",
     u"Contains your booked dates without guest names. Secret link: rotate it if it leaks."},
    {"ch_rotate", u"تغيير الرابط", u"Changer le lien", u"Rotate link"},
    {"ch_rotate_warn", u"يتوقف الرابط القديم عن العمل فوراً. هل تتابع؟",
     u"L'ancien lien cesse de fonctionner immédiatement. Continuer ?",
     u"The old link stops working immediately. Continue?"},
    {"ch_import", u"استيراد تقويم", u"Importer un calendrier", u"Import a calendar"},
    {"ch_import_hint", u"الصق محتوى ملف iCal (.ics). تصبح الأحداث أياماً محجوبة تمنع الحجز المزدوج.",
     u"Collez le contenu du fichier iCal (.ics). Les événements deviennent des blocages qui "
     u"évitent la double réservation.",
     u"Paste the iCal (.ics) file content. Events become blocks preventing double booking."},
    {"ch_name", u"اسم المصدر (مثلاً Airbnb)", u"Nom de la source (ex. Airbnb)",
     u"Source name (e.g. Airbnb)"},
    {"ch_ics", u"محتوى iCal", u"Contenu iCal", u"iCal content"},
    {"ch_run", u"استيراد", u"Importer", u"Import"},
    {"ch_result", u"أُضيف {e} حدثاً، وتُجوهل {s}", u"{e} événements ajoutés, {s} ignorés",
     u"{e} events added, {s} skipped"},
    {"ch_imports", u"التقويمات المستوردة", u"Calendriers importés", u"Imported calendars"},
    // Calendar synchronisation.
    {"ic_feeds", u"استيراد مجدول عبر رابط", u"Import programmé par lien",
     u"Scheduled import by link"},
    {"ic_feeds_hint",
     u"الصق رابط iCal الخاص بالمنصة فيتحدّث تلقائياً. لا يُلغى حجزك المؤكد أبداً: يظهر أي تداخل "
     u"كتعارض لتحلّه أنت.",
     u"Collez le lien iCal de la plateforme et il se met à jour tout seul. Votre réservation "
     u"confirmée n'est jamais annulée : tout chevauchement apparaît comme un conflit à résoudre.",
     u"Paste the platform iCal link and it updates automatically. Your confirmed booking is "
     u"never cancelled: any overlap shows as a conflict for you to resolve."},
    {"ic_url", u"رابط iCal (https)", u"Lien iCal (https)", u"iCal link (https)"},
    {"ic_url_https", u"أدخل اسماً ورابط https", u"Saisissez un nom et un lien https",
     u"Enter a name and an https link"},
    {"ic_add_feed", u"إضافة ومزامنة", u"Ajouter et synchroniser", u"Add and sync"},
    {"ic_pf_BOOKING", u"بوكينغ", u"Booking", u"Booking"},
    {"ic_pf_AIRBNB", u"إير بي إن بي", u"Airbnb", u"Airbnb"},
    {"ic_pf_EXPEDIA", u"إكسبيديا", u"Expedia", u"Expedia"},
    {"ic_pf_VRBO", u"في آر بي أو", u"Vrbo", u"Vrbo"},
    {"ic_pf_GOOGLE", u"غوغل", u"Google", u"Google"},
    {"ic_pf_OTHER", u"منصة أخرى", u"Autre", u"Other"},
    {"ic_every_min", u"كل {n} دقيقة", u"Toutes les {n} min", u"Every {n} min"},
    {"ic_every_hour", u"كل {n} ساعة", u"Toutes les {n} h", u"Every {n} h"},
    {"ic_ok", u"يعمل", u"Fonctionne", u"Working"},
    {"ic_failed", u"فشل", u"Échec", u"Failed"},
    {"ic_paused", u"متوقف", u"En pause", u"Paused"},
    {"ic_last", u"آخر مزامنة", u"Dernière synchro", u"Last sync"},
    {"ic_never", u"أبداً", u"jamais", u"never"},
    {"ic_now", u"الآن", u"à l'instant", u"just now"},
    {"ic_min_ago", u"منذ {n} دقيقة", u"il y a {n} min", u"{n} min ago"},
    {"ic_hour_ago", u"منذ {n} ساعة", u"il y a {n} h", u"{n} h ago"},
    {"ic_day_ago", u"منذ {n} يوم", u"il y a {n} j", u"{n} d ago"},
    {"ic_sync_now", u"زامن الآن", u"Synchroniser", u"Sync now"},
    {"ic_pause", u"إيقاف مؤقت", u"Pause", u"Pause"},
    {"ic_resume", u"استئناف", u"Reprendre", u"Resume"},
    {"ic_log", u"السجل", u"Journal", u"Log"},
    {"ic_conflicts_n", u"{n} تعارض", u"{n} conflit(s)", u"{n} conflict(s)"},
    {"ic_exports", u"روابط التصدير لكل منصة", u"Liens d'export par plateforme",
     u"Export links per platform"},
    {"ic_exports_hint", u"رابط لكل منصة: ألغِ واحداً دون المساس بالبقية واعرف متى يُجلب.",
     u"Un lien par plateforme : révoquez-en un sans toucher aux autres et voyez quand il est lu.",
     u"One link per platform: revoke one without touching the others and see when it is "
     u"fetched."},
    {"ic_export_name", u"اسم الرابط (مثلاً Booking)", u"Nom du lien (ex. Booking)",
     u"Link name (e.g. Booking)"},
    {"ic_never_fetched", u"لم يُجلب بعد", u"Pas encore lu", u"Not fetched yet"},
    {"ic_fetched", u"جُلب {n} مرة، آخرها {ago}", u"Lu {n} fois, dernière fois {ago}",
     u"Fetched {n} times, last {ago}"},
    {"ic_conflicts_title", u"{n} تعارض في التقويم يحتاج انتباهك",
     u"{n} conflit(s) de calendrier à traiter", u"{n} calendar conflict(s) need your attention"},
    {"ic_conflicts_hint", u"حجز خارجي يتداخل مع حجز مؤكد. ألغِ أحدهما ثم علّمه محلولاً.",
     u"Une réservation externe chevauche une réservation confirmée. Annulez l'une des deux, puis "
     u"marquez le conflit résolu.",
     u"An external booking overlaps a confirmed one. Cancel one of them, then mark it "
     u"resolved."},
    {"ic_resolved", u"تم الحل", u"Résolu", u"Resolved"},
    // Portfolio.
    {"pf_title", u"كل مؤسساتي", u"Tous mes établissements", u"All my properties"},
    {"pf_hint",
     u"منذ بداية الشهر: الإيراد محسوب لكل ليلة، والإشغال = الليالي المباعة ÷ المتاحة. اضغط على "
     u"مؤسسة للانتقال إليها.",
     u"Depuis le début du mois : revenu réparti par nuit, occupation = nuits vendues ÷ "
     u"disponibles. Touchez un établissement pour y passer.",
     u"Month to date: revenue accrued per night, occupancy = nights sold ÷ available. Tap a "
     u"property to switch to it."},
    {"pf_today_occ", u"الإشغال اليوم", u"Occupation aujourd'hui", u"Occupancy today"},
    {"pf_month_occ", u"إشغال الشهر", u"Occupation du mois", u"Month occupancy"},
    {"pf_revenue", u"إيراد الشهر", u"Revenu du mois", u"Month revenue"},
    {"pf_adr", u"متوسط سعر الليلة", u"Prix moyen par nuit", u"Avg nightly rate"},
    {"pf_alerts", u"تنبيهات معلّقة", u"Alertes en attente", u"Pending alerts"},
    {"pf_arrivals", u"الوصول", u"Arrivées", u"Arrivals"},
    {"pf_departures", u"المغادرة", u"Départs", u"Departures"},
    {"pf_occ_of", u"{a} من {b}", u"{a} sur {b}", u"{a} of {b}"},
    {"pf_current", u"الحالية", u"Actuel", u"Current"},
    {"pf_empty", u"لا مؤسسات معتمدة لإدارتها بعد",
     u"Aucun établissement approuvé à gérer pour l'instant",
     u"No approved properties to manage yet"},
    {"pf_sort", u"ترتيب حسب", u"Trier par", u"Sort by"},
    {"pf_sort_name", u"الاسم", u"Nom", u"Name"},
    {"pf_sort_occupancy", u"الإشغال", u"Occupation", u"Occupancy"},
    {"pf_sort_revenue", u"الإيراد", u"Revenu", u"Revenue"},
    {"pf_sort_adr", u"سعر الليلة", u"Prix par nuit", u"Nightly rate"},
    {"pf_sort_alerts", u"التنبيهات", u"Alertes", u"Alerts"},
    {"pf_pending", u"{n} طلب بانتظارك", u"{n} demande(s) en attente de vous",
     u"{n} request(s) awaiting you"},
    {"pf_unread", u"{n} رسالة غير مقروءة", u"{n} message(s) non lu(s)", u"{n} unread message(s)"},
    {"pf_conflicts", u"{n} تعارض iCal", u"{n} conflit(s) iCal", u"{n} iCal conflict(s)"},
    // Inbox.
    {"ib_title", u"رسائل الضيوف", u"Messages des clients", u"Guest messages"},
    {"ib_awaiting", u"بانتظار الرد", u"En attente de réponse", u"Awaiting reply"},
    {"ib_overdue", u"متأخرة", u"En retard", u"Overdue"},
    {"ib_avg", u"متوسط وقت الرد (30 يوماً)", u"Délai moyen de réponse (30 j)",
     u"Avg reply time (30 d)"},
    {"ib_all", u"الكل", u"Toutes", u"All"},
    {"ib_empty", u"لا محادثات", u"Aucune conversation", u"No conversations"},
    {"ib_you", u"أنت", u"Vous", u"You"},
    {"ib_min", u"{n} دقيقة", u"{n} min", u"{n} min"},
    {"ib_hours", u"{n} ساعة {m} دقيقة", u"{n} h {m} min", u"{n} h {m} min"},
    {"ib_hours_only", u"{n} ساعة", u"{n} h", u"{n} h"},
    {"ib_left", u"بقي {t} للرد", u"Encore {t} pour répondre", u"{t} left to reply"},
    {"ib_late", u"متأخر بـ {t}", u"En retard de {t}", u"Late by {t}"},
    {"ib_settings", u"هدف وقت الرد", u"Délai de réponse visé", u"Reply target"},
    {"ib_target", u"الهدف بالدقائق (من 5 إلى 1440)", u"Objectif en minutes (5 à 1440)",
     u"Target in minutes (5 to 1440)"},
    {"ib_target_range", u"بين 5 و1440 دقيقة", u"Entre 5 et 1440 minutes",
     u"Between 5 and 1440 minutes"},
    {"ib_notify", u"نبّهني عند تجاوزه", u"M'alerter en cas de dépassement",
     u"Alert me when it is exceeded"},
    {"ib_target_line", u"هدف الرد: {t}", u"Délai visé : {t}", u"Reply target: {t}"},
    // Rooms hub.
    {"rm_arrivals", u"وصول {n}", u"Arrivées {n}", u"Arrivals {n}"},
    {"rm_departures", u"مغادرة {n}", u"Départs {n}", u"Departures {n}"},
    {"rm_clean", u"نظيفة", u"Propre", u"Clean"},
    {"rm_cleaning", u"قيد التنظيف", u"En nettoyage", u"Cleaning"},
    {"rm_dirty", u"متسخة", u"Sale", u"Dirty"},
    {"rm_maint", u"صيانة", u"Maintenance", u"Maintenance"},
    {"tab_rooms", u"الغرف", u"Chambres", u"Rooms"},
    {"tab_tasks", u"المهام", u"Tâches", u"Tasks"},
    {"tab_issues", u"الصيانة", u"Maintenance", u"Maintenance"},
    {"tk_add", u"مهمة جديدة", u"Nouvelle tâche", u"New task"},
    {"tk_title", u"عنوان المهمة", u"Titre de la tâche", u"Task title"},
    {"tk_k_CLEANING", u"تنظيف", u"Nettoyage", u"Cleaning"},
    {"tk_k_INSPECTION", u"معاينة", u"Inspection", u"Inspection"},
    {"tk_k_LAUNDRY", u"غسيل", u"Blanchisserie", u"Laundry"},
    {"tk_k_OTHER", u"أخرى", u"Autre", u"Other"},
    {"tk_s_TODO", u"للإنجاز", u"À faire", u"To do"},
    {"tk_s_DOING", u"قيد الإنجاز", u"En cours", u"In progress"},
    {"tk_s_DONE", u"منجزة", u"Terminée", u"Done"},
    {"tk_start", u"ابدأ", u"Commencer", u"Start"},
    {"tk_finish", u"أنهِ", u"Terminer", u"Finish"},
    {"tk_auto", u"تلقائية بعد المغادرة", u"Auto après le départ", u"Auto after check-out"},
    {"tk_none", u"لا مهام مفتوحة", u"Aucune tâche ouverte", u"No open tasks"},
    {"tk_assign_me", u"أسندها إليّ", u"Me l'attribuer", u"Assign to me"},
    {"mt_report", u"الإبلاغ عن عطل", u"Signaler un problème", u"Report an issue"},
    {"mt_title", u"ما المشكلة؟", u"Quel est le problème ?", u"What's wrong?"},
    {"mt_desc", u"التفاصيل (اختياري)", u"Détails (optionnel)", u"Details (optional)"},
    {"mt_priority", u"الأولوية", u"Priorité", u"Priority"},
    {"mt_s_OPEN", u"مفتوح", u"Ouvert", u"Open"},
    {"mt_s_IN_PROGRESS", u"قيد المعالجة", u"En cours", u"In progress"},
    {"mt_s_RESOLVED", u"تم الحل", u"Résolu", u"Resolved"},
    {"mt_resolve", u"تعليم كمحلول", u"Marquer résolu", u"Mark resolved"},
    {"mt_progress", u"بدء العمل", u"Commencer l'intervention", u"Start work"},
    {"mt_resolution", u"ما الذي أُنجز؟", u"Qu'est-ce qui a été fait ?", u"What was done?"},
    {"mt_photo", u"إرفاق صورة", u"Joindre une photo", u"Attach a photo"},
    {"mt_none", u"لا بلاغات", u"Aucun signalement", u"No reports"},
    {"pri_LOW", u"منخفضة", u"Basse", u"Low"},
    {"pri_NORMAL", u"عادية", u"Normale", u"Normal"},
    {"pri_HIGH", u"مرتفعة", u"Haute", u"High"},
    {"pri_URGENT", u"عاجلة", u"Urgente", u"Urgent"},
    // Expenses.
    {"ex_add", u"مصروف جديد", u"Nouvelle dépense", u"New expense"},
    {"ex_total", u"مجموع الشهر", u"Total du mois", u"Month total"},
    {"ex_none", u"لا مصاريف هذا الشهر", u"Aucune dépense ce mois-ci", u"No expenses this month"},
    {"ex_cat_UTILITIES", u"الماء والكهرباء والغاز", u"Charges", u"Utilities"},
    {"ex_cat_CLEANING", u"التنظيف", u"Nettoyage", u"Cleaning"},
    {"ex_cat_MAINTENANCE", u"الصيانة", u"Entretien", u"Maintenance"},
    {"ex_cat_SUPPLIES", u"اللوازم", u"Fournitures", u"Supplies"},
    {"ex_cat_SALARIES", u"الأجور", u"Salaires", u"Salaries"},
    {"ex_cat_TAXES", u"الضرائب", u"Impôts et taxes", u"Taxes"},
    {"ex_cat_MARKETING", u"التسويق", u"Marketing", u"Marketing"},
    {"ex_cat_OTHER", u"أخرى", u"Autre", u"Other"},
    {"ex_category", u"الفئة", u"Catégorie", u"Category"},
    // Staff.
    {"sf_add", u"إضافة موظف", u"Ajouter un employé", u"Add staff"},
    {"sf_role", u"الدور", u"Rôle", u"Role"},
    {"sf_pin", u"الرمز السري (4 إلى 6 أرقام)", u"Code PIN (4 à 6 chiffres)", u"PIN (4–6 digits)"},
    {"sf_pin_hint", u"دخول سريع على جهاز المؤسسة. تُرفض الرموز السهلة.",
     u"Connexion rapide sur l'appareil de l'établissement. Les codes trop simples sont refusés.",
     u"Quick sign-in on the property device. Simple codes are refused."},
    {"sf_has_pin", u"لديه رمز سري", u"PIN défini", u"Has PIN"},
    {"sf_locked", u"الرمز السري مقفل", u"PIN bloqué", u"PIN locked"},
    {"sf_remove", u"إزالة هذا الموظف؟", u"Retirer cet employé ?", u"Remove this staff member?"},
    {"sf_none", u"لا موظفين غير المالك بعد. أضف واحداً بالزر أعلاه.",
     u"Aucun employé à part le propriétaire. Ajoutez-en un avec le bouton ci-dessus.",
     u"No staff besides the owner yet. Add one with the button above."},
    // Guests hub.
    {"gd_returning", u"ضيف عائد", u"Habitué", u"Returning"},
    {"gd_via_invite", u"عبر دعوتك", u"Via votre invitation", u"Via your invite"},
    {"gd_stats", u"{s} إقامات · {n} ليالٍ · {m}", u"{s} séjours · {n} nuits · {m}",
     u"{s} stays · {n} nights · {m}"},
    {"gd_note", u"ملاحظة عن الضيف", u"Note sur le client", u"Guest note"},
    {"gd_none", u"لا ضيوف بعد", u"Aucun client pour l'instant", u"No guests yet"},
    {"rv_summary", u"المعدل {a} من {n} تقييمات", u"Moyenne {a} sur {n} avis",
     u"Average {a} from {n} reviews"},
    {"rv_unanswered", u"{n} بلا رد", u"{n} sans réponse", u"{n} unanswered"},
    {"rv_reply", u"رد", u"Répondre", u"Reply"},
    {"rv_send", u"نشر الرد", u"Publier la réponse", u"Post reply"},
    {"rv_none", u"لا تقييمات بعد", u"Aucun avis pour l'instant", u"No reviews yet"},
    {"iv_none", u"لا فواتير هذا الشهر", u"Aucune facture ce mois-ci", u"No invoices this month"},
    // Reports.
    {"rp_occupancy", u"الإشغال", u"Occupation", u"Occupancy"},
    {"rp_adr", u"متوسط السعر اليومي", u"Prix moyen journalier", u"Average daily rate"},
    {"rp_revpar", u"الإيراد لكل وحدة متاحة (RevPAR)", u"RevPAR", u"RevPAR"},
    {"rp_revenue", u"الإيراد", u"Revenu", u"Revenue"},
    {"rp_fees", u"عمولات المنصة", u"Frais de plateforme", u"Platform fees"},
    {"rp_fees_est", u"منها تقديري {m}", u"dont estimés {m}", u"of which estimated {m}"},
    {"rp_expenses", u"المصاريف", u"Dépenses", u"Expenses"},
    {"rp_profit", u"الربح", u"Bénéfice", u"Profit"},
    {"rp_sources", u"الإيراد حسب المصدر", u"Revenu par source", u"Revenue by source"},
    {"rp_src_INSTANT", u"المنصة (فوري)", u"Plateforme (instantané)", u"Platform (instant)"},
    {"rp_src_REQUEST", u"المنصة (طلب)", u"Plateforme (demande)", u"Platform (request)"},
    {"rp_src_BID", u"المنصة (عرض سعر)", u"Plateforme (offre)", u"Platform (bid)"},
    {"rp_src_OWNER", u"الاستقبال / الهاتف", u"Réception / téléphone", u"Front desk / phone"},
    {"rp_fee_zero", u"عمولة صفر على ضيوفك وحجوزات الاستقبال",
     u"Zéro commission pour vos clients et la réception",
     u"Zero commission for your guests and front desk"},
    {"rp_units", u"أداء الوحدات", u"Performance des unités", u"Unit performance"},
    {"rp_cancel", u"الإلغاءات وعدم الحضور", u"Annulations et absences",
     u"Cancellations and no-shows"},
    {"rp_forecast", u"توقعات الشهر", u"Prévision du mois", u"Month forecast"},
    {"rp_realized", u"المحقق", u"Réalisé", u"Realized"},
    {"rp_booked", u"المحجوز", u"Réservé", u"On the books"},
    {"rp_projected", u"المتوقع", u"Projeté", u"Projected"},
    {"rp_upcoming", u"الوصول والمغادرة (14 يوماً)", u"Arrivées et départs (14 j)",
     u"Arrivals & departures (14 d)"},
    {"rp_arrivals", u"الوصول", u"Arrivées", u"Arrivals"},
    {"rp_departures", u"المغادرة", u"Départs", u"Departures"},
    {"rp_csv", u"تصدير CSV", u"Exporter en CSV", u"Export CSV"},
    {"rp_pdf", u"طباعة / PDF", u"Imprimer / PDF", u"Print / PDF"},
    {"rp_reviews", u"التقييمات", u"Avis", u"Reviews"},
    {"rp_definitions",
     u"الإيراد = المبلغ المدفوع فعلاً (العربون والمكافآت والمدفوعات المسجلة) عن الحجوزات غير "
     u"الملغاة، موزعاً بالتساوي على لياليها لا عند الوصول، قبل عمولات المنصة. الإشغال = الليالي "
     u"المحجوزة ÷ (الوحدات النشطة × أيام الفترة). متوسط سعر الليلة = الإيراد ÷ الليالي المباعة.",
     u"Revenu = montant réellement payé (acompte, récompenses et paiements enregistrés) sur les "
     u"réservations non annulées, réparti également sur leurs nuits et non à l'arrivée, avant "
     u"frais de plateforme. Occupation = nuits réservées ÷ (unités actives × jours de la "
     u"période). Prix moyen par nuit = revenu ÷ nuits vendues.",
     u"Revenue = amount actually paid (deposit, rewards and recorded payments) on non-cancelled "
     u"bookings, spread evenly over their nights, not at check-in, before platform fees. "
     u"Occupancy = nights booked ÷ (active units × days in the period). Average nightly rate = "
     u"revenue ÷ nights sold."},
    // Check-in hours and translations.
    {"st_hours", u"مواعيد الوصول والمغادرة", u"Horaires d'arrivée et de départ",
     u"Check-in / check-out times"},
    {"st_checkin_time", u"الوصول ابتداءً من (HH:MM)", u"Arrivée à partir de (HH:MM)",
     u"Check-in from (HH:MM)"},
    {"st_checkout_time", u"المغادرة حتى (HH:MM)", u"Départ jusqu'à (HH:MM)",
     u"Check-out until (HH:MM)"},
    {"st_desc_i18n", u"الوصف باللغات الثلاث", u"Description en trois langues",
     u"Description in three languages"},
    // Photos.
    {"photo_cover", u"الغلاف", u"Couverture", u"Cover"},
    {"photo_make_cover", u"اجعلها الغلاف", u"Mettre en couverture", u"Make cover"},
    // Report a guest.
    {"cx_title", u"الإبلاغ عن الضيف", u"Signaler le client", u"Report the guest"},
    {"cx_hint", u"يصل إلى الإدارة («الحوادث»). بلاغ واحد لكل حجز، حتى 7 أيام بعد المغادرة.",
     u"Transmis à la direction (« Incidents »). Un par réservation, jusqu'à 7 jours après le "
     u"départ.",
     u"Goes to management (\"Incidents\"). One per booking, up to 7 days after check-out."},
    {"cx_note", u"التفاصيل (إلزامية مع «أخرى»)", u"Détails (obligatoires pour « Autre »)",
     u"Details (required for \"Other\")"},
    {"cx_send", u"إرسال", u"Envoyer", u"Send"},
    {"cx_sent", u"أُرسل البلاغ: {reason}", u"Signalement envoyé : {reason}",
     u"Report sent: {reason}"},
    {"cx_reason_DAMAGE", u"ضرر بالغرفة", u"Dégâts dans la chambre", u"Damage to the room"},
    {"cx_reason_NO_SHOW_NO_NOTICE", u"لم يحضر أو تأخر دون إشعار",
     u"Absent ou en retard sans prévenir", u"No-show or late without notice"},
    {"cx_reason_RULES_VIOLATION", u"خالف شروط المنشأة", u"Non-respect du règlement",
     u"Broke the property rules"},
    {"cx_reason_UNPAID_BALANCE", u"لم يسدد المتبقي", u"Solde non payé", u"Did not pay the balance"},
    {"cx_reason_RUDE_BEHAVIOUR", u"سلوك غير لائق", u"Comportement grossier", u"Rude behaviour"},
    {"cx_reason_OTHER", u"أخرى", u"Autre", u"Other"},
    {"cx_err_COMPLAINT_NOT_OPEN", u"يمكنك الإبلاغ عن الضيف بعد تسجيل دخوله فقط.",
     u"Vous ne pouvez signaler le client qu'après son arrivée.",
     u"You can report the guest only after check-in."},
    {"cx_err_COMPLAINT_WINDOW_CLOSED", u"مرّت أكثر من 7 أيام على المغادرة.",
     u"Plus de 7 jours après le départ.", u"More than 7 days after check-out."},
    {"cx_err_ALREADY_COMPLAINED", u"أُبلغ عن هذا الحجز من قبل.",
     u"Déjà signalé pour cette réservation.", u"Already reported for this booking."},
    {"cx_err_NOTE_REQUIRED", u"اكتب التفاصيل.", u"Précisez les détails.", u"Write the details."},
    // Property brand images.
    {"brand_title", u"الشعار وصورة الغلاف", u"Logo et photo de couverture",
     u"Logo and cover photo"},
    {"brand_hint", u"يظهران أعلى صفحة مؤسستك وفي صفحتها العامة. بلا غلاف، تُعرض صور الوحدات.",
     u"Affichés en haut de la page de votre établissement et sur sa page publique. Sans "
     u"couverture, les photos des unités sont affichées.",
     u"Shown at the top of your property page and on its public page. Without a cover, unit "
     u"photos are shown."},
    {"brand_logo", u"الشعار", u"Logo", u"Logo"},
    {"brand_cover", u"الغلاف", u"Couverture", u"Cover"},
    {"brand_upload", u"اختر صورة", u"Choisir une image", u"Choose an image"},
    {"brand_remove", u"إزالة", u"Supprimer", u"Remove"},
    {"brand_none", u"لا صورة", u"Aucune image", u"No image"},
    {"brand_saved", u"حُفظت الصورة.", u"Image enregistrée.", u"Image saved."},
    {"brand_failed", u"تعذّر الحفظ.", u"Échec de l'enregistrement.", u"Could not save."},
};

// Key to row, built once on first use.
const QHash<QString, const Row *> &index()
{
    // A function-local static, so the lambda runs once, on the first call from any thread, and C++
    // makes other threads wait for that first build instead of building a second hash. Later calls
    // return the same hash without touching the table again.
    static const QHash<QString, const Row *> rows = [] {
        // Filled in a local and returned, so the static is initialised from a finished hash and is
        // never seen half built.
        QHash<QString, const Row *> byKey;
        // Sizing the hash to the row count up front means the inserts below cause no rehashing.
        byKey.reserve(std::size(kRows));
        // Each row's key becomes a QString and maps to the row's address in the table.
        // `QHash::insert` replaces an existing entry, so if two rows ever shared a key the later
        // row would win here, even though `keys` would still list both.
        for (const Row &row : kRows)
            byKey.insert(QString::fromLatin1(row.key), &row);
        // The hash holds pointers, not copies of rows, so lookups give the row's texts straight
        // from the constant table.
        return byKey;
    }();
    // Returned by const reference: callers read the one shared hash and cannot change it.
    return rows;
}

} // namespace

// The instance for a widget: its language comes from `uiLang` for that context, and every later
// lookup through the instance uses that language until a new instance is made.
OpsStrings OpsStrings::of(const QWidget *context)
{
    // The language is fixed when the instance is made; if the interface language changes, an
    // instance made earlier keeps translating into the old one.
    return OpsStrings(uiLang(context));
}

// The instance for an explicit language code. The code is kept as given and is only compared at
// lookup time, so an unknown or wrongly cased code such as "FR" is not refused here and silently
// gives the Arabic texts.
OpsStrings OpsStrings::forLanguage(const QString &code)
{
    // No check against the three known codes is made; the choice of column happens in the call
    // operator.
    return OpsStrings(code);
}

// Whether the table holds this key, by an exact, case-sensitive match through the shared hash; the
// first call builds the hash. It does not depend on any language.
bool OpsStrings::has(const QString &key)
{
    // A key that is absent would make the call operator return the key itself, so this is the way
    // to tell a real text from that fallback.
    return index().contains(key);
}

// Every key of the table, in table order, so "gp_unlocked_until" comes first and "brand_failed"
// last. The list is rebuilt on each call and does not go through the hash.
QStringList OpsStrings::keys()
{
    // A fresh list per call: callers own it and can change it without affecting the table.
    QStringList all;
    // Reserved to the row count, so the appends below never grow the list's storage.
    all.reserve(std::size(kRows));
    // Walking the array rather than the hash keeps the table's order, which a QHash does not keep,
    // and would list a repeated key as often as it occurs.
    for (const Row &row : kRows)
        all.append(QString::fromLatin1(row.key));
    // With rows always present in the constant table, the list is never empty.
    return all;
}

// The text for `key` in this instance's language with each `{name}` placeholder replaced by its
// value. For example, in English, key "nights_n" with values {"n": "3"} gives "{n} nights" and
// then "3 nights". A key not in the table gives the key itself, still passed through the same
// replacement.
QString OpsStrings::operator()(const QString &key, const QMap<QString, QString> &values) const
{
    // Start from the key so that an unknown key comes back readable instead of as an empty string,
    // which makes a missing entry visible on screen.
    QString text = key;
    // `value` gives a null pointer for an unknown key, which skips the language choice and keeps
    // the key as the text.
    if (const Row *row = index().value(key)) {
        // Exact comparisons: only "fr" and "en" select their columns, and every other code,
        // whatever it is, falls through to the Arabic column.
        if (m_language == QLatin1String("fr"))
            text = QString::fromUtf16(row->fr);
        else if (m_language == QLatin1String("en"))
            text = QString::fromUtf16(row->en);
        else
            text = QString::fromUtf16(row->ar);
    }
    // Each entry replaces every occurrence of its `{key}` form, in QMap's sorted key order.
    // Placeholders with no entry in `values` stay in the text as written, for example "{m}" when
    // only "n" is given, and an empty map returns the chosen text unchanged. Because replacement
    // is done entry by entry on the growing text, a value that itself holds "{b}" is replaced
    // again if "b" comes later in that order; with {"a": "{b}", "b": "x"} the text "{a}" ends as
    // "x".
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        text.replace(QLatin1Char('{') + v.key() + QLatin1Char('}'), v.value());
    // The values are inserted exactly as given, with no escaping or marks added, so any wrapping
    // or formatting they need must already be in them.
    return text;
}
