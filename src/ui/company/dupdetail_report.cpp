/*
 * Builds a report of masters that share a code and shows it in a preview. The report is made from
 * the rows and the session alone, with no table read, so the caller gathers the rows first.
 */
#include "ui/company/dupdetail_report.h"

#include "ui/common/app_context.h"

namespace nimbral::ui {

Report dupdetailReport(const QList<company::DupRow>& rows, const Session& session) {
    Report r;
    r.name = QStringLiteral("dupdetail");
    r.title = QStringLiteral("Masters with same Code");
    // A name ABC with the code 01 reads "ABC (01)".
    r.subtitles << session.xcname.trimmed() + QStringLiteral(" (") + session.xccode +
                       QStringLiteral(")")
                << QStringLiteral("Assessment Year ") + session.xyear;
    r.columns = {{QStringLiteral("Code")},
                 {QStringLiteral("Name")},
                 {QStringLiteral("PAN")},
                 {QStringLiteral("Collection Code"), Qt::AlignHCenter}};
    for (const auto& row : rows)
        r.rows.append({row.ocode, row.name, row.panno, row.section});
    return r;
}

ReportPreview* showDupdetail(AppContext& ctx, const QList<company::DupRow>& rows) {
    return previewReport(dupdetailReport(rows, ctx.session), &ctx.messages);
}

} // namespace nimbral::ui
