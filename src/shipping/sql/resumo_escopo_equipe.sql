  AND EXISTS (SELECT 1
                FROM KELDA_VEN.PEDIDO PED
               WHERE PED.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO
                 AND PED.CODIGO_EMPRESA = :EMPRESA
                 AND EXISTS (SELECT 1
                               FROM KELDA_VEN.EQUIPE_VENDA_USUARIO EU
                              WHERE EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA
                                AND EU.USERNAME = USER))
