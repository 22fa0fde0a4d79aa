#pragma once

#include "Database.h"
#include "SqlFragmentTranslator.h"

#include <QString>

// What a list of `view` (with its alias, "v_x a") finds for `condition` as the translator of `list` reads it, as text
// to compare with another reading of the same rows: every row's `key` in both orders of it, pages of two by offset
// and next to a row (and the page before the last row read, as 上一页 reads it), and the count. `keyed`, where given:
// whether a statement read a keyword's rows through their keys ("keyword0").
QString keyedPagesAndCount(Database &db, const SqlFragmentTranslator &list, const QString &view, const QString &key,
    const QString &condition, bool *keyed = nullptr);
