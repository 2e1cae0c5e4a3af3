/*
 * Forwards opening and closing to the one copy it owns; a failed open only logs a warning.
 */
#include "store/offline_copy_worker.h"

OfflineCopyWorker::OfflineCopyWorker(QString filePath) : m_path(std::move(filePath))
{ }

OfflineCopyWorker::~OfflineCopyWorker() = default;

void OfflineCopyWorker::open()
{
    if (!m_copy.open(m_path))
        qWarning("%s", qPrintable(m_copy.errorString()));
}

void OfflineCopyWorker::close()
{
    m_copy.close();
}
