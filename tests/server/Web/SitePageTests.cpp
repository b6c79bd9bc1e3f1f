// The site's own pages, such as the vote page that the daily tasks open, show in a browser; the published files
// stay downloads.
#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Platform/Http.h"
#include "Support/TempDir.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

TEST(SitePage, AnHtmlPageIsServedAsOneAndABlobAsADownload) {
    TempDir site;
    site.Write("vote.html", "<!doctype html><p>vote</p>");
    site.Write("dist/blobs/ab/abcd", "blob");
    WebServer server(WebOptions{.SiteRoot = site.Root()}, INetLog::Null());
    server.Start();
    const HttpClient http({});
    const std::pair<std::string, std::string> cases[] = {{"vote.html", "text/html; charset=utf-8"},
                                                         {"dist/blobs/ab/abcd", "application/octet-stream"}};
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        HttpResponse answer = http.Send({.Url = server.Address() + path});
        EXPECT_EQ(answer.Status(), 200);
        EXPECT_EQ(answer.Header("Content-Type").value_or(""), type);
    }
}

}  // namespace
}  // namespace zq
