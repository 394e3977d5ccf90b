// SPDX-FileCopyrightText: 2026 The Vesk authors
// SPDX-License-Identifier: Apache-2.0

#include "host/player/StreamProblems.h"

#include "host/player/PlayerText.h"

#include <gtest/gtest.h>

namespace {

using Milliseconds = std::chrono::milliseconds;

StreamOutcome broken(Milliseconds retryAfter = Milliseconds(0))
{
    return {StreamOutcome::Broken,
        playerText("The stream's server refused it (code %1).", {QStringLiteral("503")}),
        retryAfter};
}

QString displayed(const char *address)
{
    return displayedStreamAddress(QUrl::fromEncoded(address));
}

} // namespace

TEST(StreamProblemsTest, ARetrySaysWhatIsWrongAndWhenItComes)
{
    EXPECT_EQ(problemWithRetry(broken(), Milliseconds(7400)).toString(),
        QStringLiteral("The stream's server refused it (code 503). Trying again in 8 s."));
    EXPECT_EQ(problemWithTry(broken()).toString(),
        QStringLiteral("The stream's server refused it (code 503). Trying again."));
    EXPECT_EQ(problemWithNextAddress(broken()).toString(),
        QStringLiteral("The stream's server refused it (code 503). Trying the next address."));
}

TEST(StreamProblemsTest, AServersWishForALongerBreakThanItGetsIsTold)
{
    EXPECT_EQ(problemWithRetry(broken(Milliseconds(3590000)), Milliseconds(120000)).toString(),
        QStringLiteral("The stream's server refused it (code 503). It asks for a break of 60 min. "
                       "Trying again in 120 s."));
    EXPECT_EQ(problemWithRetry(broken(Milliseconds(120000)), Milliseconds(120000)).toString(),
        QStringLiteral("The stream's server refused it (code 503). Trying again in 120 s."));
}

TEST(StreamProblemsTest, TheLogHasNoKeysOfStreamAddresses)
{
    EXPECT_EQ(displayed("http://a.example/live?accessKey=k3y&Format=mp3&u=ann"),
        QStringLiteral("http://a.example/live?accessKey=***&Format=mp3&u=***"));
    EXPECT_EQ(displayed("https://ann:secret@a.example:8443/live.m3u8?bitrate=128#k3y"),
        QStringLiteral("https://a.example:8443/live.m3u8?bitrate=128"));
    EXPECT_EQ(displayed("http://a.example/live"), QStringLiteral("http://a.example/live"));
}

TEST(StreamProblemsTest, AQueryWithoutNamesIsHiddenAsAWhole)
{
    EXPECT_EQ(displayed("http://a.example/live?k3y"), QStringLiteral("http://a.example/live?***"));
    EXPECT_EQ(displayed("http://a.example/live?a=b=k3y&type"),
        QStringLiteral("http://a.example/live?a=***&***"));
}
