/*
 * Checks that homeUrl() falls back to the company's address, using a copy so that the shared
 * instance stays unchanged.
 */
#include "model/ProductInfo.h"

#include <gtest/gtest.h>

TEST(ProductInfo, HomeUrlIsTheProductsOwnWhenItHasOneElseTheCompanys)
{
    ProductInfo product = ProductInfo::instance();
    EXPECT_EQ(product.homeUrl(), CompanyInfo::instance().homeUrl);
    EXPECT_TRUE(product.homeUrl().startsWith("https://"));

    product.ownHomeUrl = "https://tarnwick.example";
    EXPECT_EQ(product.homeUrl(), "https://tarnwick.example");
}
