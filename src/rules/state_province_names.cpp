// Each name sits at its code's place in StateProvinceList; the contest's combined multipliers
// (MDC, MAR, YT) carry the name an operator is most likely to start typing.
#include "rules/state_province_names.h"

namespace kvl {

const CodeList StateProvinceNames = {
    "Alaska",        "Alabama",       "Arkansas",       "Arizona",
    "California",    "Colorado",      "Connecticut",    "Delaware",
    "Florida",       "Georgia",       "Hawaii",         "Iowa",
    "Idaho",         "Illinois",      "Indiana",        "Kansas",
    "Kentucky",      "Louisiana",     "Massachusetts",  "Maryland",
    "Maine",         "Michigan",      "Minnesota",      "Missouri",
    "Mississippi",   "Montana",       "North Carolina", "North Dakota",
    "Nebraska",      "New Hampshire", "New Jersey",     "New Mexico",
    "Nevada",        "New York",      "Ohio",           "Oklahoma",
    "Oregon",        "Pennsylvania",  "Rhode Island",   "South Carolina",
    "South Dakota",  "Tennessee",     "Texas",          "Utah",
    "Virginia",      "Vermont",       "Washington",     "Wisconsin",
    "West Virginia", "Wyoming",       "Alberta",        "British Columbia",
    "Maritime",      "Manitoba",      "Ontario",        "Quebec",
    "Saskatchewan",  "Yukon",
};

}  // namespace kvl
