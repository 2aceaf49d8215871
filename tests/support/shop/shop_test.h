#pragma once
// The base fixture of the command tests: a fresh data directory (the
// working directory), a private temporary directory, a recording notifier
// (what the table layer showed or asked is in `note`) and a fixed date,
// kToday. A test fixture derives from it, calls ShopTest::SetUp() first and
// then makes its tables; every table is closed afterwards.
#include "data/notify.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "util/date.h"

#include <gtest/gtest.h>

#include <memory>

namespace velt::test {

inline const Date kToday = Date::fromYMD(2026, 12, 11);

class ShopTest : public ::testing::Test {
protected:
    TempDataDir dir;
    TempDataDir temp{false};
    data::RecordingNotifier* note = nullptr;

    void SetUp() override
    {
        auto n = std::make_unique<data::RecordingNotifier>();
        note = n.get();
        previous_ = data::setNotifier(std::move(n));
        data::setPrivateTempDir(temp.path() + "/");
        platform::setClock(std::make_unique<platform::FixedClock>(kToday));
    }
    void TearDown() override
    {
        data::CLOSEALL();
        data::setPrivateTempDir({});
        data::setNotifier(std::move(previous_));
    }

private:
    std::unique_ptr<data::Notifier> previous_;
};

} // namespace velt::test
