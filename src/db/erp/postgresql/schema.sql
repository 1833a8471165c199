-- ERP schema on PostgreSQL. Oracle's SCHEMA.OBJECT is the PostgreSQL object
-- schema.object in lower case, so an unquoted Oracle name reaches it as
-- written. Types: NUMBER -> numeric, VARCHAR2(n) -> varchar(n), DATE ->
-- timestamp(0), BLOB -> bytea. Keys and indexes come after the rows
-- (indexes.sql) so that bulk loads stay fast; the session-private tables are
-- made per session by kelda.prepara_sessao() (routines.sql).

-- Texts hold Portuguese letters and the placeholder Ø: the database must be
-- UTF8, or they would be lost or refused.
DO $$
BEGIN
    IF pg_encoding_to_char((SELECT encoding FROM pg_database
                             WHERE datname = current_database())) <> 'UTF8' THEN
        RAISE EXCEPTION 'the ERP database must be created with ENCODING ''UTF8''';
    END IF;
END
$$;

CREATE EXTENSION IF NOT EXISTS orafce;

CREATE SCHEMA kelda;
CREATE SCHEMA kelda_fin;
CREATE SCHEMA kelda_fis;
CREATE SCHEMA kelda_pcp;
CREATE SCHEMA kelda_pec;
CREATE SCHEMA kelda_rh;
CREATE SCHEMA kelda_ven;

-- Companies, their accounting data and the user's access to them.
CREATE TABLE kelda_fis.empresa (
    codigo_empresa numeric(4) NOT NULL,
    razao_social varchar(100) NOT NULL,
    nome_fantasia varchar(60),
    cnpj varchar(18),
    cidade varchar(60),
    uf varchar(2),
    sif numeric(6),
    logotipo bytea
);

CREATE TABLE kelda.permissao_usuario_empresa (
    username varchar(30) NOT NULL,
    codigo_empresa numeric(4) NOT NULL
);

-- Readable messages for the common Oracle errors (kelda.pkg_erro).
CREATE TABLE kelda.mensagem_erro (
    codigo_erro numeric(5) NOT NULL,
    mensagem varchar(400) NOT NULL
);

-- Staff: drivers and database users (USERNAME), with their region visibility.
CREATE TABLE kelda_rh.funcionario (
    codigo_funcionario numeric(8) NOT NULL,
    nome varchar(60) NOT NULL,
    codigo_empresa numeric(4),
    funcao varchar(40),
    username varchar(30),
    visualizar_regioes numeric(1)
);

-- Sales: regions, customers and agents.
CREATE TABLE kelda_fin.regiao_venda (
    sequencial_regiao_venda numeric(6) NOT NULL,
    nome varchar(60) NOT NULL
);

CREATE TABLE kelda_fin.regiao_usuario (
    sequencial_regiao_venda numeric(6) NOT NULL,
    usuario varchar(30) NOT NULL
);

CREATE TABLE kelda_fin.cliente (
    codigo_cliente numeric(8) NOT NULL,
    razao_social varchar(100) NOT NULL,
    cnpj varchar(18),
    cidade varchar(60),
    uf varchar(2)
);

CREATE TABLE kelda_fin.representante (
    codigo_representante numeric(6) NOT NULL,
    razao_social varchar(100) NOT NULL,
    uf varchar(2)
);

-- Sales teams and their members.
CREATE TABLE kelda_ven.equipe_venda (
    id_equipe_venda numeric(6) NOT NULL,
    descricao varchar(60) NOT NULL
);

CREATE TABLE kelda_ven.equipe_venda_usuario (
    id_equipe_venda numeric(6) NOT NULL,
    username varchar(30) NOT NULL
);

-- Per-company sales parameters: FILTRO_DIGITACAO_PEDIDO 'R' scopes orders by
-- region, anything else by team; EXIBE_PROD_EXPEDICAO 1 shows the shipped
-- product instead of the ordered one.
CREATE TABLE kelda_ven.parametros (
    codigo_empresa numeric(4) NOT NULL,
    filtro_digitacao_pedido varchar(1),
    exibe_prod_expedicao numeric(1)
);

-- Products and product lines.
CREATE TABLE kelda_ven.linha (
    sequencial_linha numeric(6) NOT NULL,
    codigo_linha numeric(6) NOT NULL,
    descricao varchar(60) NOT NULL,
    sigla varchar(6)
);

CREATE TABLE kelda_ven.produto (
    sequencial_produto numeric(8) NOT NULL,
    codigo_produto numeric(8) NOT NULL,
    descricao varchar(100) NOT NULL,
    sequencial_linha numeric(6) NOT NULL,
    unidade varchar(3),
    tipo_peca numeric(2),
    tipo_classificacao varchar(3)
);

-- Shipping loads, orders, order items and the boxes shipped for each item.
CREATE TABLE kelda_ven.romaneio (
    sequencial_romaneio numeric(10) NOT NULL,
    codigo_empresa numeric(4) NOT NULL,
    data timestamp(0) NOT NULL,
    sequencial_regiao_venda numeric(6),
    codigo_motorista numeric(8),
    placa_veiculo varchar(8),
    numero_lacre varchar(20),
    numero_container varchar(20)
);

CREATE TABLE kelda_ven.pedido (
    sequencial_pedido numeric(10) NOT NULL,
    codigo_empresa numeric(4) NOT NULL,
    sequencial_romaneio numeric(10),
    sequencial_regiao_venda numeric(6),
    id_equipe_venda numeric(6),
    codigo_cliente numeric(8) NOT NULL,
    codigo_representante numeric(6) NOT NULL,
    data_emissao timestamp(0) NOT NULL,
    data_faturamento timestamp(0),
    observacao varchar(2000)
);

CREATE TABLE kelda_ven.item_pedido (
    sequencial_item_pedido numeric(12) NOT NULL,
    sequencial_pedido numeric(10) NOT NULL,
    sequencial_produto numeric(8) NOT NULL,
    quantidade numeric(12,3),
    preco_unitario numeric(12,2)
);

CREATE TABLE kelda_ven.item_pedido_lote (
    id_item_pedido_lote numeric(12) NOT NULL,
    sequencial_item_pedido numeric(12) NOT NULL,
    sequencial_produto numeric(8) NOT NULL,
    numero_caixa varchar(20) NOT NULL,
    peso numeric(12,3) NOT NULL,
    quantidade numeric(8),
    data_movimentacao timestamp(0),
    id_item_prateleira numeric(10)
);

-- Storage shelves and their positions.
CREATE TABLE kelda_pcp.prateleira (
    id_prateleira numeric(8) NOT NULL,
    codigo_empresa numeric(4),
    corredor varchar(4) NOT NULL,
    numero_prateleira numeric(4) NOT NULL
);

CREATE TABLE kelda_pcp.item_prateleira (
    id_item_prateleira numeric(10) NOT NULL,
    id_prateleira numeric(8) NOT NULL,
    nivel numeric(3) NOT NULL,
    posicao numeric(3) NOT NULL
);

-- Production tables (production orders) and their items.
CREATE TABLE kelda_pcp.tabela_pcp (
    id_tabela_pcp numeric(10) NOT NULL,
    codigo_empresa numeric(4) NOT NULL,
    descricao varchar(100) NOT NULL,
    data timestamp(0)
);

CREATE TABLE kelda_pcp.item_tabela_pcp (
    id_item_tabela_pcp numeric(12) NOT NULL,
    id_tabela_pcp numeric(10) NOT NULL,
    sequencial_produto numeric(8),
    rastreabilidade varchar(40),
    data_abate timestamp(0)
);

-- Slaughter lots and the carcasses registered in them.
CREATE TABLE kelda_pec.lote_abate (
    id_lote_abate numeric(10) NOT NULL,
    codigo_empresa numeric(4) NOT NULL,
    numero_lote numeric(8) NOT NULL,
    data_abate timestamp(0) NOT NULL,
    rastreado numeric(1) NOT NULL,
    produtor varchar(100)
);

CREATE TABLE kelda_pec.registro_abate (
    id_registro_abate numeric(12) NOT NULL,
    id_lote_abate numeric(10) NOT NULL,
    sequencia numeric(6),
    data_abate timestamp(0) NOT NULL,
    peso_carcaca numeric(12,3)
);

-- Produced lot entries: one per labelled box; ID_LOTE_ABATE is the slaughter
-- lot the meat came from, when known.
CREATE TABLE kelda_pcp.lote_entrada (
    id_lote_entrada numeric(12) NOT NULL,
    id_item_pedido_lote numeric(12),
    sequencial_produto numeric(8) NOT NULL,
    id_item_tabela_pcp numeric(12),
    id_lote_abate numeric(10),
    origem varchar(1),
    data_etiqueta timestamp(0),
    data_impressa timestamp(0),
    data_producao timestamp(0),
    data_abate timestamp(0),
    data_validade timestamp(0),
    codigo_sif numeric(6),
    tara_total numeric(12,3),
    peso_padrao_real numeric(12,3),
    peso numeric(12,3),
    quantidade numeric(8)
);

-- Carcass quarters: a lot entry made from one quarter of a registered carcass.
CREATE TABLE kelda_pcp.quarteio (
    id_quarteio numeric(12) NOT NULL,
    id_lote_entrada numeric(12),
    id_registro_abate numeric(12) NOT NULL,
    sequencial_produto numeric(8) NOT NULL,
    peso numeric(12,3)
);

-- Rules that turn a raw traceability code into the printed one, per company
-- (KELDA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE).
CREATE TABLE kelda_pcp.parametros (
    codigo_empresa numeric(4) NOT NULL,
    formato_rastreabilidade varchar(1)
);


CREATE VIEW kelda_ven.v_lote_abate_romaneio AS
SELECT ipl.id_item_pedido_lote,
       ipl.numero_caixa,
       ipl.data_movimentacao,
       ped.sequencial_pedido,
       ped.sequencial_romaneio,
       ped.codigo_empresa,
       ped.sequencial_regiao_venda,
       ped.id_equipe_venda,
       ped.codigo_cliente,
       ped.codigo_representante,
       ped.data_faturamento,
       prd.codigo_produto,
       lin.codigo_linha,
       le.id_lote_entrada,
       le.origem,
       le.data_etiqueta,
       le.data_impressa,
       le.data_producao,
       le.data_abate AS data_abate_lote_entrada,
       le.data_validade,
       la.id_lote_abate,
       la.numero_lote,
       la.data_abate AS data_abate_lote,
       la.rastreado,
       itpcp.id_tabela_pcp
  FROM kelda_ven.item_pedido_lote ipl
  JOIN kelda_pcp.lote_entrada le ON le.id_item_pedido_lote = ipl.id_item_pedido_lote
  JOIN kelda_ven.item_pedido itp ON itp.sequencial_item_pedido = ipl.sequencial_item_pedido
  JOIN kelda_ven.pedido ped ON ped.sequencial_pedido = itp.sequencial_pedido
  LEFT JOIN kelda_ven.parametros prm ON prm.codigo_empresa = ped.codigo_empresa
  JOIN kelda_ven.produto prd
    ON prd.sequencial_produto = CASE WHEN prm.exibe_prod_expedicao = 1
                                     THEN le.sequencial_produto
                                     ELSE itp.sequencial_produto END
  JOIN kelda_ven.produto prd_ped ON prd_ped.sequencial_produto = itp.sequencial_produto
  JOIN kelda_ven.linha lin ON lin.sequencial_linha = prd_ped.sequencial_linha
  LEFT JOIN kelda_pec.lote_abate la ON la.id_lote_abate = le.id_lote_abate
  LEFT JOIN kelda_pcp.item_tabela_pcp itpcp ON itpcp.id_item_tabela_pcp = le.id_item_tabela_pcp;

