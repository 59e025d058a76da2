/*
 * Maps an errno value to a Japanese sentence through one switch; a code without a case, 0
 * included, leaves it for the general text with the number and strerror's words.
 */
#include "base/SystemError.h"

#include <cerrno>
#include <cstring>

namespace SystemError {

QString text(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーがありません");
    case ENOTDIR:
        return QStringLiteral("途中にフォルダーでないものがあります");
    case EISDIR:
        return QStringLiteral("フォルダーです");
    // Both codes mean a refusal to the user, so they share one sentence.
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case EROFS:
        return QStringLiteral("読み出し専用のファイルシステムです");
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の割り当てを超えます");
    case EFBIG:
        return QStringLiteral("ファイルの大きさの上限を超えます");
    case EIO:
        return QStringLiteral("入出力エラーです");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが多すぎるか、輪になっています");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EEXIST:
        return QStringLiteral("同じ名前のものがすでにあります");
    case EXDEV:
        return QStringLiteral("別のファイルシステムへは移せません");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("使用中です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM:
        return QStringLiteral("メモリーが足りません");
    default:
        break;
    }
    // The number fills %1 first, then the text fills %2: on Linux in an English locale, EPIPE
    // gives 32 and "Broken pipe". strerror's buffer may be reused by a later call, so its words
    // are copied at once.
    return QStringLiteral("システムのエラー %1（%2）")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace SystemError
