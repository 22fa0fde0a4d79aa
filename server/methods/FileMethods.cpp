// Stored pictures of work orders, goods and staff and the files of shared documents: download, upload,
// replace and delete. The procedures keep the rows and name the files; FileStore keeps the files.

#include "FileData.h"
#include "FileStore.h"
#include "ServerMethods.h"
#include "StoredFiles.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "files/FileProcedures.h"
#include "files/StoredFiles.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;
using Procedures::StoredFileKind;

QString folderOf(MethodCall &call, const FileStore &store, int kind)
{
    return store.folder(call.execute<Procedures::pi_filefolder>({ kind }).get<"@strFolder">());
}

// The bytes of the request's upload; an upload the store does not take is refused with its message.
QByteArray takeUpload(MethodCall &call, const FileStore &store, const QJsonArray &fileData, bool picture)
{
    try {
        return store.upload(fileData, picture);
    } catch (const FileRefused &e) {
        call.message = e.message();
        throw ProcedureFailure();
    }
}

// A picture is shown to the holders of its owner's picture rights; goods pictures to everyone, in every goods
// picker. A shared document's procedure checks its download right and its share targets.
RightsRequirements recFileRights(const QJsonArray &params)
{
    const int kind = FileRequest::fromWire(params.at(0).toArray()).kind;
    if (kind == int(StoredFileKind::GoodsPicture) || kind == int(StoredFileKind::SharedDocument))
        return {};
    if (kind < 0 || kind > int(StoredFileKind::SharedDocument))
        return { RightsRequirement::unlisted() };
    return { RightsRequirement::anyOf(Procedures::StoredFiles::pictureRights(StoredFileKind(kind))) };
}

QJsonValue recFile(TServerMethods1 &session, const QJsonArray &params)
{
    const FileRequest request = FileRequest::fromWire(params.at(0).toArray());
    const int kind = request.kind;

    const FileStore store = StoredFiles::storeOf(session);
    QByteArray bytes;
    MethodCall call(session, 10021, QString());
    call.run(
        [&] {
            const QString folder = folderOf(call, store, kind);
            const DataSet names = call.execute<Procedures::pi_filenames>({ kind, 0, request.id, QString() }).rows();
            for (int i = 0; i < names.rowCount(); ++i) {
                if (auto found = store.read(folder, names.value(i, 0).toString())) {
                    bytes = std::move(*found);
                    return;
                }
            }
        },
        false);
    return call.failed() ? QJsonArray() : FileData::toJson(bytes);
}

QJsonValue sndFile(TServerMethods1 &session, const QJsonArray &params)
{
    const PictureChange request = PictureChange::fromWire(params.at(0).toArray());
    const int kind = request.kind;
    const int operation = request.operation;
    const int owner = request.owner;
    int pictureId = request.pictureId;
    // A client's file name is text to show: a long one is shortened to what the procedure takes.
    const QString name = Procedures::StoredFiles::shortenedName(request.name);
    const int operatorId = request.operatorId;
    session.requireOperator(operatorId);
    const bool writes = operation == 0 || operation == 1;

    const FileStore store = StoredFiles::storeOf(session);
    FileStore::Changes changes(store);
    MethodCall call(session, 10022, u"更新图片失败！"_s);
    const bool committed = call.run([&] {
        const QByteArray bytes = writes ? takeUpload(call, store, params.at(1).toArray(), true) : QByteArray();
        const QString folder = folderOf(call, store, kind);
        // The names of the files the operation leaves without a row, read before the rows go.
        QStringList leaving;
        if (operation == 1 || operation > 2 || operation < 0) {
            const DataSet rows
                = call.execute<Procedures::pi_filenames>(
                          { kind, operation == 1 ? 0 : 1, operation == 1 ? pictureId : owner, QString() })
                      .rows();
            for (int i = 0; i < rows.rowCount(); ++i)
                leaving.append(rows.value(i, 0).toString());
        }
        const auto outcome = call.execute<Procedures::pi_picconfig>(
            { kind, operation, name, owner, pictureId, operatorId, QString() });
        if (operation == 0)
            pictureId = outcome.get<"@iTbid2">();
        const QString stored = outcome.get<"@strPicName">();
        if (writes) {
            changes.write(folder, stored, bytes);
            leaving.removeAll(stored);
        } else if (operation == 2) {
            leaving.append(stored);
        }
        for (const QString &file : std::as_const(leaving))
            changes.remove(folder, file);
    });
    if (committed && !StoredFiles::finish(changes, 10022))
        return KeyReply { u"更新图片失败！"_s, 0 }.toWire();
    return KeyReply { call.replyMessage(), call.failed() ? 0 : pictureId }.toWire();
}

QJsonValue shareDoc(TServerMethods1 &session, const QJsonArray &params)
{
    // The client's name of the file is not used: the file is stored under the name its row keeps.
    const SharedDocumentChange request = SharedDocumentChange::fromWire(params.at(0).toArray());
    const int operation = request.operation;
    const QString &fields = request.fields;
    const QString &content = request.content;
    int id = request.id;

    const FileStore store = StoredFiles::storeOf(session);
    FileStore::Changes changes(store);
    const QString failure = operation == 0 || operation == 1 ? u"保存失败！"_s : u"删除失败！"_s;
    MethodCall call(session, 10023, failure);
    call.setMaskingFragments({ fields, content });
    const bool committed = call.run([&] {
        const QByteArray bytes = operation == 0 ? takeUpload(call, store, params.at(1).toArray(), false) : QByteArray();
        const auto outcome = call.execute<Procedures::oa_sharedoc_edit>({ operation, fields, content, id, QString() });
        id = outcome.get<"@iTbid">();
        const QString stored = outcome.get<"@strFileName">();
        if (operation == 0) {
            changes.write(folderOf(call, store, int(StoredFileKind::SharedDocument)), stored, bytes);
        } else if (operation == 2 && !stored.isEmpty()) {
            changes.remove(folderOf(call, store, int(StoredFileKind::SharedDocument)), stored);
        }
    });
    if (committed && !StoredFiles::finish(changes, 10023))
        return KeyReply { failure, 0 }.toWire();
    return KeyReply { call.replyMessage(), call.failed() ? 0 : id }.toWire();
}
}

void registerFileMethods()
{
    using Access = TServerMethods1::Access;
    // A refused download answers no file, as a failed one does.
    TServerMethods1::addMethod({ u"AA_RecFile"_s, { Kind::Array }, recFile, Access::Operator, {}, recFileRights,
        [](const QString &) { return QJsonValue(QJsonArray()); } });
    // The picture and document procedures check the rights of the owner's lists and the uploader.
    TServerMethods1::addMethod(
        { u"AA_SndFile"_s, { Kind::Array, Kind::Array }, sndFile, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"OA_ShareDoc"_s, { Kind::Array, Kind::Array }, shareDoc, Access::Operator, {}, MethodRights::everyone() });
}
