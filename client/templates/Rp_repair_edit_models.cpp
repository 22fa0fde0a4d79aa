/*
 * Finds, adds and describes the goods models that a work order's product refers to.
 * GoodsModelConditions() narrows by brand and category, and GoodsModelFilter() puts its result
 * before a search for the typed text. A model not in the catalogue goes in through
 * AddGoodsModel(), which asks the server to insert the row and returns its new id.
 * GoodsTypeDefaults() reads the time limit and points that a category sets for the kind of order.
 */
#include "templates/Rp_repair_edit_models.h"

#include "WireRowRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

QString GoodsModelConditions(int brandId, int goodsTypeId)
{
    QStringList conditions;
    // Brand 3 and category 7 give "brandid=3 and goodstypeid=7"; an id of 0 adds no condition.
    if (brandId != 0)
        conditions.append(u"brandid="_s + QString::number(brandId));
    if (goodsTypeId != 0)
        conditions.append(u"goodstypeid="_s + QString::number(goodsTypeId));
    return conditions.join(u" and "_s);
}

QString GoodsModelFilter(const QString &conditions, const QString &quoted)
{
    const QString like = u" like '%"_s + quoted + u"%'"_s;
    // The brackets hold the four "or" tests together; without them the brand, category and goodsid
    // conditions would bind to the name test alone. The typed text must arrive with its quotes
    // doubled, as it is set between quotes here.
    return (conditions.isEmpty() ? QString() : conditions + u" and "_s) + u"goodsid>0 and (name"_s + like
        + u" or namecode"_s + like + u" or goodsmodal"_s + like + u" or providerno"_s + like + u')';
}

QString PickedGoodsModel(const LookupListFrame *frame)
{
    const QString model = frame->currentValue(u"goodsmodal"_s).toString();
    return model.trimmed().isEmpty() ? frame->currentValue(u"name"_s).toString() : model;
}

int AddGoodsModel(QWidget *form, const QString &model, int brandId, int goodsTypeId)
{
    const QString quoted = u'\'' + QuoteSql(model) + u'\'';
    // Fields and values are matched by position, so both lists must grow in step. The typed model
    // serves as goodsmodal and as name.
    QStringList fields { u"goodsmodal"_s, u"name"_s, u"namecode"_s, u"updatetime"_s, u"updateopid"_s };
    QStringList values { quoted, quoted, u'\'' + QuoteSql(SpellCode(model)) + u'\'',
        u'\'' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u'\'',
        QString::number(Session().CurrentStaffId) };
    const QList<std::pair<QString, int>> chosen { { u"brandid"_s, brandId }, { u"goodstypeid"_s, goodsTypeId } };
    for (const auto &[field, id] : chosen) {
        if (id != 0) {
            fields.append(field);
            values.append(QString::number(id));
        }
    }
    // Listed last and without a value, because the server draws the code: with brand and category
    // chosen there are eight fields and seven values.
    fields.append(u"tablecode"_s);
    const RowInsertRequest request { u"aa_goods"_s,
        { fields.join(u','), values.join(u','), u"goodsid<0"_s, u"编号"_s, u"goodsid"_s },
        RowNumbering { 1, 8, Session().CurrentStaffId } };
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        form, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Insert2(request); });
    // No reply at all gives 0 just like a refusal, but only a refusal carries a message to show
    // here.
    if (!reply)
        return 0;
    if (!reply->succeeded())
        InfoBox(reply->message);
    return reply->succeeded() ? reply->key : 0;
}

std::pair<QString, QString> GoodsTypeDefaults(int goodsTypeId, WorkOrderKind kind)
{
    // The prefix selects the column pair: a repair reads r_timelimite and r_performancepoint, an
    // installation the i_ pair.
    const QString prefix = kind == WorkOrderKind::Repair ? u"r_"_s : u"i_"_s;
    const QString timeLimit = prefix + u"timelimite"_s;
    const QString points = prefix + u"performancepoint"_s;
    std::optional<DataSet> defaults;
    if (goodsTypeId > 0)
        defaults = QueryTable(0, u"aa_goodstype"_s, timeLimit + u',' + points, u"name asc"_s, 1,
            u"goodstypeid="_s + QString::number(goodsTypeId));
    // Covers a category that was not asked for, a failed read and a category without a row.
    if (!defaults || defaults->rowCount() == 0)
        return { u"0"_s, u"0"_s };
    return { repairNumberText(defaults->value(0, timeLimit)), repairNumberText(defaults->value(0, points)) };
}
