#pragma once
#include "net/ApiService.h"

class QNetworkReply;

// Watches one reply on the wire: the quiet-time limit, the overall deadline
// and the size cap of its options end it; done gets what it came back with.
namespace ApiReply {

void watch(QNetworkReply* reply, const ApiOptions& options, std::function<void(const ApiResult&)> done);

} // namespace ApiReply
