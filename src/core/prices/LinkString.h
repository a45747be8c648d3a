#pragma once

// Link texts of live prices, taken apart: where a security's price is published (the
// conversation's topic, "application|topic"), what to ask for there (the item), the
// alternatives to try and the cell of a table reply to take.
//
//   wintick|rt!NHY                      topic "wintick|rt", item "NHY"
//   file|/home/kari/kurser.txt!NHY{.Last,.Close}   asks NHY.Last, then NHY.Close
//   INDEX(Excel|Stocks.Xls!R1C1:R9C9;3;2)          the second cell of the reply's third line

#include <QString>
#include <QStringList>
#include <optional>

// One link to ask, taken apart.
struct LinkRequest {
    QString topic;   // everything before the first "!": the application, "|" and the topic
    QString item;    // everything after that "!"
    int row = 0;     // INDEX: the reply's line, from 1; 0 when the link takes the whole reply
    int column = 0;  // INDEX: the line's cell, from 1; 0 for the whole line

    bool selectsCell() const { return row > 0; }
    bool operator==(const LinkRequest &) const = default;
};

// The links to try, in order: with a group "{a,b,...}" the link with the group replaced by each
// alternative, else the link alone. nullopt when the group cannot be taken apart ("}" before
// "{").
std::optional<QStringList> LinkCandidates(const QString &link);

// Topic, item and cell of one candidate. A link shorter than 3 characters or without "!" has
// an empty topic and item. nullopt when an INDEX link cannot be taken apart: its ")" stands
// before its "(", or its row or column is not a whole number from 1.
std::optional<LinkRequest> LinkRequestOf(const QString &candidate);

// The application of a topic (the text before the first "|") and what it names (the rest).
QString LinkApplication(const QString &topic);
QString LinkTopicName(const QString &topic);

// A reply as a value: leading characters other than digits, ".", "," and "-" removed, so that
// "NOK 123,50" gives "123,50"; at most 200 characters are kept.
QString LinkValueFromReply(const QString &reply);

// The cell (row and column from 1, column 0 for the whole line) of a table reply, whose lines
// end with a carriage return (a line feed after one is ignored) and whose cells are separated
// by tabs; "" when the reply has no such cell.
QString LinkReplyCell(const QString &reply, int row, int column);

// The value a link's reply gives: the cell when the request selects one, trailing "|" and
// trailing blanks removed.
QString LinkValueOf(const QString &reply, const LinkRequest &request);
