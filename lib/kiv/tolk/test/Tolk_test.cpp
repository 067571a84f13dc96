#include "kiv/tolk/Database.h"
#include "kiv/tolk/Err.h"
#include "kiv/tolk/Expr.h"
#include "kiv/tolk/StateDescMaster.h"
#include "kiv/tolk/TableDesc.h"
#include "kiv/tolk/TableDescManager.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiv::tolk::Database;
using kiv::tolk::Expr;
using kiv::tolk::Integer;
using kiv::tolk::Real;
using kiv::tolk::TableDesc;
using kiv::tolk::Text;

struct PairRow {
  Text _x;
  Integer _y;
};

struct PeakRow {
  Text _guid;
  Text _hash;
};

// Rows of a statement, each as its values ("NULL" for null).
class Collector {
public:
  void add(Database::ResultRow &row) {
    std::vector<std::string> values;
    for (int c = 0; c < row._nbr_col; ++c) {
      values.push_back(row._value_0_arr[c] != nullptr ? row._value_0_arr[c] : "NULL");
      names.push_back(row._col_name_0_arr[c]);
    }
    rows.push_back(values);
    row._err = stop_after > 0 && static_cast<int>(rows.size()) >= stop_after ? 1 : 0;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> names;
  int stop_after = 0;
};

class TolkDb : public ::testing::Test {
protected:
  void SetUp() override {
    _peak.set_tbl_name("peak");
    _peak.push_col(&PeakRow::_guid, "_spl_guid");
    _peak.push_col(&PeakRow::_hash, "_blob_hash");
    ASSERT_EQ(_db.open(_dir / "peak_sync.db"), 0);
    ASSERT_EQ(kiv::tolk::TableDescManager::use_instance().init_tables(_db), 0);
  }

  std::vector<std::vector<std::string>> select_all() {
    Collector c;
    Expr e;
    e.select_every_col_from(_peak).end();
    EXPECT_EQ((_db.exec<Collector, &Collector::add>(c, e)), 0);
    return c.rows;
  }

  kiv::test::TempDir _dir;
  TableDesc _peak;
  Database _db;
};

TEST(TolkExpr, InsertOrIgnoreKeepsTextValuesApartAsParameters) {
  TableDesc t;
  t.set_tbl_name("t");
  Expr e;
  e.insert_or_ignore_into(t).values(Expr(Text("a")) | Expr(Text("b"))).end();
  EXPECT_EQ(e.to_string(), "insert or ignore into t \n   values (?, ?);\n");
  EXPECT_EQ(e.get_parameter_arr(), (Expr::ParameterArr{"a", "b"}));
  EXPECT_FALSE(e.is_writable());

  const Expr a(Text("1"));
  const Expr b(Text("2"));
  const Expr both = a | b;
  EXPECT_EQ(both.to_string(), "?, ?");
  EXPECT_EQ(both.get_parameter_arr(), (Expr::ParameterArr{"1", "2"}));
  EXPECT_EQ(a.to_string(), "?");
}

TEST(TolkExpr, CreateTableFullNamesAndClosedExpressions) {
  TableDesc t;
  t.set_tbl_name("t");
  t.push_col(&PairRow::_x, "_x");
  t.push_col(&PairRow::_y, "_y");
  Expr e;
  e.create_table_if_not_exists(t);
  EXPECT_EQ(e.to_string(), "create table if not exists t (_x text, _y integer);");
  EXPECT_EQ(t.get_full_name(), "t");
  EXPECT_EQ(t.get_db_name(), nullptr);
  t.set_db_name("d");
  EXPECT_EQ(t.get_full_name(), "d_t");
  {
    kiv::test::LogCapture log;
    e.end();
    EXPECT_EQ(e.to_string(), "create table if not exists t (_x text, _y integer);");
    EXPECT_TRUE(log.contains("Expr::append(): The expression is closed."));
  }
  e.clear();
  EXPECT_TRUE(e.is_writable());
  EXPECT_EQ(e.to_string(), "");
}

TEST(TolkExpr, ColumnsAreNamedThroughTheRowMembers) {
  TableDesc t;
  t.set_tbl_name("t");
  t.push_col(&PeakRow::_guid, "_a");
  Expr e;
  e.select_every_col_from(t).where(kiv::tolk::col(&PeakRow::_guid) == Expr(Text("x';"))).end();
  EXPECT_EQ(e.to_string(), "select * from t \n   where _a=?;\n");
  EXPECT_EQ(e.get_parameter_arr(), (Expr::ParameterArr{"x';"}));
  Expr cond;
  cond.select(Expr("count(*)")).from(t).where(Expr(Integer(3)) == Expr(Integer(-4)) && Expr(Real(0.5)) == Expr("_b"));
  EXPECT_EQ(cond.to_string(), "select count(*) from t \n   where 3=-4 and 5e-1=_b");
  Expr d;
  d.delete_from(t).end();
  EXPECT_EQ(d.to_string(), "delete from t ;\n");
  Expr tx;
  tx.begin();
  EXPECT_EQ(tx.to_string(), "begin;\n");
  Expr c;
  c.commit();
  EXPECT_EQ(c.to_string(), "commit;\n");
  Expr i;
  i.insert_into(t);
  EXPECT_EQ(i.to_string(), "insert into t ");
}

TEST(TolkValues, IntegersAndRealsReadBackWhatTheyWrite) {
  for (const std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()}) {
    Integer back;
    ASSERT_EQ(back.from_string(Integer(v).to_string()), 0);
    EXPECT_EQ(back._val, v);
  }
  Integer i(5);
  EXPECT_EQ(i.from_string("12x"), kiv::tolk::Err_EXCEPTION);
  EXPECT_EQ(i.from_string("99999999999999999999"), kiv::tolk::Err_EXCEPTION);
  EXPECT_EQ(i._val, 5);
  // 17 significant digits: every double comes back.
  for (const double v : {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, 5e-324, 1.7976931348623157e308, -123.456,
                         0.30000000000000004, 9007199254740993.0}) {
    Real back;
    ASSERT_EQ(back.from_string(Real(v).to_string()), 0) << Real(v).to_string();
    EXPECT_EQ(back._val, v) << Real(v).to_string();
  }
  Real r(1.5);
  EXPECT_EQ(r.from_string("abc"), kiv::tolk::Err_EXCEPTION);
  EXPECT_EQ(r._val, 1.5);
  Text t;
  t.from_string("é");
  EXPECT_EQ(t.to_string(), "é");
}

TEST_F(TolkDb, OnlyTheFirstStatementOfATextRuns) {
  Expr e("insert into peak values ('g1', 'h1'); insert into peak values ('g2', 'h2');");
  EXPECT_EQ(_db.exec(e), 0);
  EXPECT_EQ(select_all(), (std::vector<std::vector<std::string>>{{"g1", "h1"}}));
}

TEST_F(TolkDb, QuotesAndSemicolonsInValuesAreStoredAsTheyAre) {
  const std::string nasty = "x'); drop table peak; --";
  Expr e;
  e.insert_or_ignore_into(_peak).values(Expr(Text(nasty)) | Expr(Text("h\"2;"))).end();
  EXPECT_EQ(_db.exec(e), 0);
  EXPECT_EQ(select_all(), (std::vector<std::vector<std::string>>{{nasty, "h\"2;"}}));
  Expr q;
  q.select_every_col_from(_peak).where(kiv::tolk::col(&PeakRow::_guid) == Expr(Text(nasty))).end();
  EXPECT_TRUE(_db.has(q));
  Expr none;
  none.select_every_col_from(_peak).where(kiv::tolk::col(&PeakRow::_guid) == Expr(Text("other"))).end();
  EXPECT_FALSE(_db.has(none));
}

TEST_F(TolkDb, EmptyExpressionsAndFailingStatements) {
  Database closed;
  EXPECT_EQ(closed.exec(Expr()), 0); // no connection needed
  EXPECT_EQ(_db.exec(Expr()), 0);
  kiv::test::LogCapture log;
  EXPECT_EQ(_db.exec(Expr("select * from nowhere;")), kiv::tolk::Err_SQLITE_ERROR);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "sqlite3_exec failed with error #1");
  EXPECT_EQ(log.lines()[1].text, "expr : 'select * from nowhere;'");
  EXPECT_FALSE(_db.has(Expr("select * from nowhere;")));
  // A value without its placeholder is refused, not spliced.
  EXPECT_EQ(_db.exec(Expr("select 1;") | Expr(Text("z"))), kiv::tolk::Err_SQLITE_ERROR);
  EXPECT_EQ(closed.exec(Expr("select 1;")), kiv::tolk::Err_SQLITE_ERROR);
}

TEST_F(TolkDb, ACallbackStopsAStatementAndListsStopAtTheFirstFailure) {
  for (const char *g : {"a", "b", "c"}) {
    Expr e;
    e.insert_into(_peak).values(Expr(Text(g)) | Expr(Text("h"))).end();
    ASSERT_EQ(_db.exec(e), 0);
  }
  Collector c;
  c.stop_after = 2;
  Expr all;
  all.select_every_col_from(_peak).end();
  kiv::test::LogCapture log;
  EXPECT_EQ((_db.exec<Collector, &Collector::add>(c, all)), kiv::tolk::Err_SQLITE_ERROR);
  EXPECT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(c.names[0], "_spl_guid");
  EXPECT_EQ(c.names[1], "_blob_hash");

  Expr del;
  del.delete_from(_peak).where(kiv::tolk::col(&PeakRow::_guid) == Expr(Text("a"))).end();
  Expr bad("insert into nowhere values (1);");
  Expr del_b;
  del_b.delete_from(_peak).where(kiv::tolk::col(&PeakRow::_guid) == Expr(Text("b"))).end();
  EXPECT_EQ(_db.exec(Database::ExprList{del, bad, del_b}), kiv::tolk::Err_SQLITE_ERROR);
  EXPECT_EQ(select_all(), (std::vector<std::vector<std::string>>{{"b", "h"}, {"c", "h"}}));
  EXPECT_EQ(kiv::tolk::TableDescManager::use_instance().print_tables(_db), 0);
}

TEST_F(TolkDb, UnopenablePathsAndCorruptDatabasesFail) {
  Database db;
  kiv::test::LogCapture log;
  EXPECT_EQ(db.open(_dir / "missing/folder/x.db"), kiv::tolk::Err_SQLITE_ERROR);
  EXPECT_FALSE(db.is_open());
  EXPECT_TRUE(log.contains("sqlite3_open failed : '"));
  {
    std::ofstream out(_dir / "corrupt.db", std::ios::binary);
    out << std::string(4096, '\x5a');
  }
  ASSERT_EQ(db.open(_dir / "corrupt.db"), 0);
  EXPECT_EQ(db.exec(Expr("select * from peak;")), kiv::tolk::Err_SQLITE_ERROR);
  EXPECT_EQ(kiv::tolk::TableDescManager::use_instance().init_tables(db), -1);
}

TEST_F(TolkDb, InitTablesCreatesEveryRegisteredTable) {
  TableDesc second;
  second.set_db_name("d");
  second.set_tbl_name("pairs");
  second.push_col(&PairRow::_x, "_x");
  second.push_col(&PairRow::_y, "_y");
  auto &mgr = kiv::tolk::TableDescManager::use_instance();
  EXPECT_EQ(mgr.get_table_desc_ptr_arr().back(), &second);
  ASSERT_EQ(mgr.init_tables(_db), 0);
  EXPECT_TRUE(mgr.is_inited());
  Expr names("select name from sqlite_master where type = 'table' order by name;");
  Collector c;
  ASSERT_EQ((_db.exec<Collector, &Collector::add>(c, names)), 0);
  EXPECT_EQ(c.rows, (std::vector<std::vector<std::string>>{{"d_pairs"}, {"peak"}}));
  Expr ins;
  ins.insert_into(second).values(Expr(Text("x")) | Expr(Integer(42))).end();
  ASSERT_EQ(_db.exec(ins), 0);
  Expr q;
  q.select_every_col_from(second).where(kiv::tolk::col(&PairRow::_y) == Expr(Integer(42))).end();
  EXPECT_TRUE(_db.has(q));
}

class CountingMaster : public kiv::tolk::StateDescMaster {
public:
  kiv::tolk::StateBase *create(int nbr_col, const char *const *, const char *const *) override {
    last_nbr_col = nbr_col;
    return nullptr;
  }
  int last_nbr_col = -1;
};

TEST(TolkTableDesc, BindingExtractionAndLeafFlags) {
  TableDesc t;
  t.set_tbl_name("t");
  EXPECT_EQ(t.create_state(0, nullptr, nullptr), nullptr);
  CountingMaster master;
  t.bind(master);
  const char *vals[] = {"a", "b"};
  t.create_state(2, vals, vals);
  EXPECT_EQ(master.last_nbr_col, 2);
  Expr e;
  e.select_every_col_from(t).end();
  t.set_extraction_expr(e);
  EXPECT_EQ(t.get_extraction_expr(), "select * from t ;\n");
  EXPECT_FALSE(t.is_leaf());
  t.set_leaf(true);
  EXPECT_TRUE(t.is_leaf());
  t.check_consistency();
  struct Other {
    Text _z;
  };
  kiv::test::LogCapture log;
  EXPECT_EQ(kiv::tolk::col(&Other::_z).to_string(), "");
  EXPECT_TRUE(log.contains("Expr::col(): The member names no column."));
}

} // namespace
