/*
 * Keeps secrets in the credential store through QtKeychain jobs under one service name, each job
 * awaited for at most a set time. A value longer than the part length is written as numbered part
 * entries ("<key>.part1", "<key>.part2", …), followed by a head entry under the key itself that
 * holds the marker and the part count. read follows such a head back to its parts and joins them.
 * write and remove first read the old part count, so that part entries left over from a longer
 * earlier value are deleted afterwards.
 */
#include "data/keychain_secure_store.h"

#include "data/shared_future.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
// A head entry is this text followed by a decimal count of parts.
const QString kPartsMarker = QStringLiteral("\x01parts:");

QString partKey(const QString &key, int index)
{
    // partKey("token", 2) is "token.part2"; parts are numbered from 1.
    return key + QStringLiteral(".part") + QString::number(index);
}

struct JobOutcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
    bool timedOut = false;
};

// Starts the job and waits for it, at most `limit`. A job that never finishes is left to
// delete itself if it ever does; its late result is ignored.
QCoro::Task<JobOutcome> runJob(QKeychain::Job *job, std::chrono::milliseconds limit)
{
    // The finished handler and the timer both set this one future. The awaiting coroutine resumes
    // on whichever sets it first.
    SharedFuture<JobOutcome> done;
    job->setAutoDelete(true);
    // The job is the connection's context, so the handler is disconnected when the job deletes
    // itself. Only read jobs carry text.
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job *j) mutable {
        JobOutcome outcome{j->error(), {}, false};
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome.text = read->textData();
        done.set(outcome);
    });
    // The timer's context is the application, not the job, so it still fires when the job never
    // finishes.
    QTimer::singleShot(limit, QCoreApplication::instance(), [done]() mutable {
        done.set(JobOutcome{QKeychain::OtherError, {}, true});
    });
    job->start();
    JobOutcome outcome = co_await done;
    co_return outcome;
}

[[noreturn]] void failWith(const char *what, const JobOutcome &outcome)
{
    // The message reads "secure read: timed out" or "secure read: failed (<error number>)".
    throw SecureStoreError(std::string(what) + (outcome.timedOut ? ": timed out" : ": failed (") +
                           (outcome.timedOut ? "" : std::to_string(int(outcome.error)) + ")"));
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds jobLimit,
                                         int partLength)
    : m_service(std::move(service)), m_jobLimit(jobLimit), m_partLength(qMax(16, partLength))
{}

QCoro::Task<std::optional<QString>> KeychainSecureStore::readOne(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, m_jobLimit);
    // A missing entry is a normal answer (none), not an error.
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError || outcome.timedOut)
        failWith("secure read", outcome);
    co_return outcome.text;
}

QCoro::Task<> KeychainSecureStore::writeOne(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await runJob(job, m_jobLimit);
    if (outcome.error != QKeychain::NoError || outcome.timedOut)
        failWith("secure write", outcome);
}

QCoro::Task<> KeychainSecureStore::removeOne(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, m_jobLimit);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (outcome.error != QKeychain::NoError || outcome.timedOut)
        failWith("secure delete", outcome);
}

// Any read failure, a head without the marker, or a count that does not parse gives 0. This way
// write and remove still go ahead when the old entry cannot be read.
QCoro::Task<int> KeychainSecureStore::storedPartCount(QString key)
{
    try {
        const auto head = co_await readOne(key);
        if (head && head->startsWith(kPartsMarker))
            co_return head->mid(kPartsMarker.size()).toInt();
    } catch (const SecureStoreError &) {
    }
    co_return 0;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const auto head = co_await readOne(key);
    // A missing entry or an ordinary value is returned as it is.
    if (!head || !head->startsWith(kPartsMarker))
        co_return head;
    bool ok = false;
    const int parts = head->mid(kPartsMarker.size()).toInt(&ok);
    // A head whose count is not a positive number cannot be followed to its parts.
    if (!ok || parts <= 0)
        throw SecureStoreError("secure read: damaged entry");
    QString value;
    // Parts are joined in order from 1 to n. One missing part fails the whole read rather than
    // returning part of the value.
    for (int i = 1; i <= parts; ++i) {
        const auto part = co_await readOne(partKey(key, i));
        if (!part)
            throw SecureStoreError("secure read: missing part");
        value += *part;
    }
    co_return value;
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    // The old count is read before anything is written, because afterwards the head holds the new
    // count.
    const int oldParts = co_await storedPartCount(key);
    QStringList parts;
    // A value is split only when it is longer than the part length and does not begin with the
    // marker. For example, 1300 characters with a part length of 600 give parts of 600, 600 and
    // 100.
    if (value.size() > m_partLength && !value.startsWith(kPartsMarker)) {
        for (qsizetype at = 0; at < value.size();) {
            qsizetype len = qMin<qsizetype>(m_partLength, value.size() - at);
            // Never split a surrogate pair between two parts.
            if (at + len < value.size() && value.at(at + len - 1).isHighSurrogate())
                --len;
            parts << value.mid(at, len);
            at += len;
        }
    }
    if (parts.isEmpty()) {
        co_await writeOne(key, value);
    } else {
        // The head is written only after every part. If a part write throws, the head is never
        // written.
        for (int i = 0; i < parts.size(); ++i)
            co_await writeOne(partKey(key, i + 1), parts.at(i));
        co_await writeOne(key, kPartsMarker + QString::number(parts.size()));
    }
    // Old parts beyond the new count are deleted, ignoring failures. For example, 5 old parts and
    // 2 new parts remove part3 to part5, while an unsplit value (0 parts) removes all of them.
    for (int i = int(parts.size()) + 1; i <= oldParts; ++i) {
        try {
            co_await removeOne(partKey(key, i));
        } catch (const SecureStoreError &) {
        }
    }
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    const int oldParts = co_await storedPartCount(key);
    // The head goes first, and a failure there throws before any part is touched. Part deletions
    // after it ignore failures.
    co_await removeOne(key);
    for (int i = 1; i <= oldParts; ++i) {
        try {
            co_await removeOne(partKey(key, i));
        } catch (const SecureStoreError &) {
        }
    }
}
