#include "DirectReply.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

DirectReply::DirectReply(int socketDescriptor)
{
    // Without a descriptor to spare (the process at its limit) every reply goes through the network thread.
    if (socketDescriptor >= 0)
        m_fd = ::fcntl(socketDescriptor, F_DUPFD_CLOEXEC, 0);
}

DirectReply::~DirectReply()
{
    close();
}

qsizetype DirectReply::send(const QByteArray &frame)
{
    const std::lock_guard lock(m_mutex);
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < frame.size()) {
        const ssize_t written
            = ::send(m_fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0)
            sent += written;
        else if (written < 0 && errno == EINTR)
            continue;
        else
            break; // full for now, or broken: the network thread goes on and sees which
    }
    return sent;
}

void DirectReply::close()
{
    const std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
