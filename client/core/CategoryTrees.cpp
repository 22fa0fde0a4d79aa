/*
 * Maps a category table's name to its key field, caption and the three rights codes for adding,
 * editing and deleting. The list is built once, and callers get their own copy of an entry.
 */
#include "core/CategoryTrees.h"

#include "GlyphAux.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace CategoryTreeTables {
Table find(const QString &tableName)
{
    static const QList<Table> tables = {
        { u"aa_goodstype"_s, u"goodstypeid"_s, u"产品分类"_s, u"0100703"_s, u"0100704"_s, u"0100705"_s },
        { u"aa_providertype"_s, u"providertypeid"_s, u"厂商/商场/物流分类"_s, u"0100903"_s, u"0100904"_s,
            u"0100905"_s },
        { u"aa_customertype"_s, u"customertypeid"_s, u"客户分类"_s, u"0101203"_s, u"0101204"_s, u"0101205"_s },
        { u"aa_servicetype"_s, u"servicetypeid"_s, u"项目分类"_s, u"0102103"_s, u"0102104"_s, u"0102105"_s },
        { u"oa_studytype"_s, u"studytypeid"_s, u"知识库分类"_s, u"2100903"_s, u"2100904"_s, u"2100905"_s },
    };
    // Case does not matter: AA_GoodsType finds aa_goodstype, and the result carries the list's
    // spelling. An unknown name comes back as given, with the other fields empty.
    for (const Table &table : tables) {
        if (table.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return table;
    }
    return Table { tableName, QString(), QString(), QString(), QString(), QString() };
}
}
