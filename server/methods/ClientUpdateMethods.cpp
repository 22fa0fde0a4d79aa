// The client's release that the server keeps for its clients in its home folder (autoupdate/clt/): the
// information file and the setup, read piece by piece by the clients' online upgrade. Any client that presented the
// client password may read them, before anyone logs in: an outdated client cannot log in.

#include "ServerMethods.h"
#include "SessionHost.h"
#include "WireReplies.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// An information file is a few lines; a larger one is not one.
constexpr qint64 maxInfoBytes = 64 * 1024;

QString releaseFile(const TServerMethods1 &session, const QString &name)
{
    return QDir(session.host().homeFolder()).filePath(u"autoupdate/clt/"_s + name);
}

ClientUpdateReply readInfo(const TServerMethods1 &session)
{
    QFile info(releaseFile(session, u"clt.inf"_s));
    if (!info.open(QIODevice::ReadOnly) || info.size() > maxInfoBytes)
        return { .message = u"在线升级服务器上没有版本信息！"_s };
    return { .info = QString::fromUtf8(info.readAll()) };
}

ClientUpdateReply readSetup(const TServerMethods1 &session, qint64 offset)
{
    QFile setup(releaseFile(session, u"cltupdate.exe"_s));
    if (!setup.open(QIODevice::ReadOnly))
        return { .message = u"在线升级服务器上没有升级程序！"_s };
    if (offset > setup.size() || !setup.seek(offset))
        return { .message = u"升级程序的读取位置无效！"_s };
    ClientUpdateReply reply { .totalBytes = setup.size() };
    reply.piece = setup.read(ClientUpdateReply::pieceBytes);
    return reply;
}

QJsonValue clientUpdate(TServerMethods1 &session, const QJsonArray &params)
{
    const qint64 offset = params.at(0).toInteger(-2);
    if (offset < -1)
        return ClientUpdateReply { .message = u"升级程序的读取位置无效！"_s }.toWire();
    return (offset == -1 ? readInfo(session) : readSetup(session, offset)).toWire();
}
}

void registerClientUpdateMethods()
{
    TServerMethods1::addMethod({ u"XT_ClientUpdate"_s, { Kind::Integer }, clientUpdate,
        TServerMethods1::Access::Connected, {}, MethodRights::everyone() });
}
