#include "resources/tools/sample/SampleDialogs.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

namespace {
struct KnownText {
    const char* text; // the English text the shown one begins with, as translated
    DialogAnswer answer;
    bool tick;         // the "don't show again" box ticked
};

// The notices and questions of the saves and postings the sample makes,
// with the answers of its accountant.
const KnownText Known[] = {
    // A vendor invoice's posting: seen once, then ticked away.
    {"(only posted invoices will be listed for payment)", DialogAnswer::Ok, true},
    // A sale order placed without printing it first, and confirmed.
    {"Do you want to have a hard copy before setting the status to \"On order\" ?", DialogAnswer::No, false},
    {"The Form will be changed from \"OFFER\" to \"ORDER\".", DialogAnswer::Yes, false},
    // The card currencies' costs added below the job cost centres the seed
    // numbered already.
    {"Credit Card Costs are initialized", DialogAnswer::Ok, false},
    // A job's material request posted.
    {"A journal voucher was created to accommodate material drawing", DialogAnswer::Ok, false},
    // A material purchase order received in one step.
    {"Part receipts were created successfully", DialogAnswer::Ok, false},
    // A job closed (the whole question: its translation is the whole's).
    {"Before closing the job, you must make sure that all worked hours has been entered, and all material requests"
     " should've been  posted, Continue?",
     DialogAnswer::Yes, false},
    // A job's vendor material request posted.
    {"A vendor invoice was created and added to the system", DialogAnswer::Ok, false},
};

// The text as shown, its lines joined.
QString plain(const QString& text)
{
    return text.simplified();
}
}

DialogReply SampleDialogs::ask(const DialogRequest& request)
{
    const QString shown = plain(request.text);
    for (const KnownText& known : Known) {
        const QString english = QString::fromUtf8(known.text);
        if (shown.startsWith(plain(TranslateMessageText(english))) || shown.startsWith(plain(english))) {
            DialogReply reply;
            reply.answer = known.answer;
            reply.checked = known.tick;
            return reply;
        }
    }
    throw AppError(QStringLiteral("The sample company met a message it does not know: %1").arg(request.text));
}
