#include "core/connection_secret.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* text;
    const char* shown;
};

const MaskCase maskCases[] = {
    {"host=/tmp/pg dbname=qor password=Se3ret user=ann", "host=/tmp/pg dbname=qor password=******** user=ann"},
    {"PASSWORD = 'two words\\' here' port=5432", "PASSWORD = ******** port=5432"},
    {"/PGCONN=postgresql://ann:Se3ret@db.example/qor?sslmode=require",
     "/PGCONN=postgresql://ann:********@db.example/qor?sslmode=require"},
    {"postgresql://ann@db/qor?password=Se3ret", "postgresql://ann@db/qor?password=********"},
    {"postgresql:///qor?host=/tmp/pg", "postgresql:///qor?host=/tmp/pg"},
    {"passwordless=yes oldpassword", "passwordless=yes oldpassword"},
    {"STATUS /NOHW", "STATUS /NOHW"},
};

TEST(ConnectionSecret, PasswordsAreMaskedAndNothingElse) {
    for (const MaskCase& c : maskCases) EXPECT_EQ(qor::core::maskPasswords(c.text), c.shown) << c.text;
}

}  // namespace
